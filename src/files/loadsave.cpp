// Loading text files into the main buffers and saving them back, with the
// ".BAK" copy, and the file commands FE, FS, FG and Z.
#include "files/loadsave.h"
#include "platform/file_access.h"
#include "store/chars.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "command/executor.h"
#include "control/buffers.h"
#include "control/control.h"
#include "control/quit.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/slots.h"
#include "files/content_hash.h"
#include "files/journal.h"
#include "files/save_phase.h"
#include "store/pad.h"
#include "store/text.h"

FileBinding file_bindings[4]{};

namespace {

// One insertion call per line, or per 127 characters of a longer line.
constexpr int CHUNK_SIZE = 127;
// Disk transfers are this large so that loading and saving run near the
// speed of a plain copy.
constexpr std::size_t IO_SIZE = 64 * 1024;

// Shared by loading and saving, which never run at the same time.
unsigned char io_buffer[IO_SIZE];

// Whether the last load found no file, so that FE and FG can show the
// message again after redrawing the status line (which clears row 24).
bool last_load_missing = false;
// Whether the last load refused a file too large for a buffer.
bool last_load_refused = false;

// The characters of a file as they go into a buffer: CR LF becomes LF, the
// first Ctrl-Z ends the text, every other byte (NUL included) is kept.
struct TextReader {
    int fd;
    std::size_t have = 0, at = 0;
    bool pending_cr = false;
    bool ended = false;
    bool failed = false;

    explicit TextReader(int f) : fd(f) {}

    // Reads the next transfer when the last one is used up.  Nothing from
    // the first Ctrl-Z on is ever handed out.
    void refill() {
        if (at < have || ended) return;
        ssize_t r;
        do r = ::read(fd, io_buffer, IO_SIZE); while (r < 0 && errno == EINTR);
        at = have = 0;
        if (r <= 0) {
            failed = r < 0;
            ended = true;
            return;
        }
        have = static_cast<std::size_t>(r);
        if (const void* z = std::memchr(io_buffer, CTRL_Z, have)) {
            have = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - io_buffer);
            ended = true;
        }
    }

    // The next raw byte of the text, or -1 at its end.
    int raw() {
        refill();
        return at < have ? io_buffer[at++] : -1;
    }

    // The next chunk: up to and including a line feed, or CHUNK_SIZE
    // characters.  Sets len, 0 at the end of the text; the characters are
    // either in out or straight in the transfer buffer.
    const unsigned char* next_chunk(unsigned char* out, int& len) {
        refill();
        // The common case, a whole line already in the transfer buffer.
        if (!pending_cr && at < have) {
            const unsigned char* p = io_buffer + at;
            std::size_t left = have - at;
            std::size_t avail = left < CHUNK_SIZE ? left : CHUNK_SIZE;
            if (const void* lf = std::memchr(p, LF, avail)) {
                std::size_t i = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p);
                const void* cr = std::memchr(p, CR, i);
                if (!cr) {
                    at += i + 1;
                    len = static_cast<int>(i + 1);
                    return p;
                }
                if (cr == p + i - 1) {   // CR LF, and no other CR in the line
                    std::memcpy(out, p, i - 1);
                    out[i - 1] = LF;
                    at += i + 1;
                    len = static_cast<int>(i);
                    return out;
                }
            } else if (avail == CHUNK_SIZE && !std::memchr(p, CR, avail)) {
                at += avail;
                len = CHUNK_SIZE;
                return p;
            }
        }
        len = chunk(out);
        return out;
    }

    // The same, a byte at a time: lone CRs, Ctrl-Z, and line ends that
    // straddle two transfers.
    int chunk(unsigned char* out) {
        int n = 0;
        while (n < CHUNK_SIZE) {
            int c;
            if (pending_cr) {
                // A lone CR stays CR; CR LF is one line end.
                c = raw();
                pending_cr = false;
                if (c == LF) {
                    out[n++] = LF;
                    return n;
                }
                out[n++] = CR;
                if (c < 0 || c == CTRL_Z) {
                    ended = true;
                    have = at = 0;
                    return n;
                }
                if (n == CHUNK_SIZE) {
                    --at;   // the byte after the CR belongs to the next chunk
                    return n;
                }
            } else {
                c = raw();
                if (c < 0 || c == CTRL_Z) {
                    ended = true;
                    have = at = 0;
                    return n;
                }
            }
            if (c == CR) {
                pending_cr = true;
                continue;
            }
            out[n++] = static_cast<unsigned char>(c);
            if (c == LF) return n;
        }
        return n;
    }
};

// The output side of a save: buffer text in the disk format, written in
// large transfers, with the content hash of every byte that goes out.  With
// no file (fd -1) only the hash is made, for a save that must announce the
// new text before it writes it.
struct TextWriter {
    int fd;
    std::size_t fill = 0;
    bool failed = false;
    ContentHash hash;

    explicit TextWriter(int f) : fd(f) {}

    void flush() {
        hash.update(io_buffer, fill);
        std::size_t done = 0;
        while (fd >= 0 && !failed && done < fill) {
            ssize_t w = ::write(fd, io_buffer + done, fill - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) failed = true;
            else done += static_cast<std::size_t>(w);
        }
        fill = 0;
    }
    void put(unsigned char c) {
        if (fill == IO_SIZE) flush();
        io_buffer[fill++] = c;
    }
    void put_run(const unsigned char* p, std::size_t n) {
        while (n) {
            if (fill == IO_SIZE) flush();
            std::size_t k = IO_SIZE - fill < n ? IO_SIZE - fill : n;
            std::memcpy(io_buffer + fill, p, k);
            fill += k;
            p += k;
            n -= k;
        }
    }
    // Every LF goes out as CR LF; everything else as it is.
    void put_text(const unsigned char* p, std::size_t n) {
        while (n) {
            const void* lf = std::memchr(p, LF, n);
            std::size_t k = lf ? static_cast<const unsigned char*>(lf) - p : n;
            put_run(p, k);
            p += k;
            n -= k;
            if (lf) {
                put(CR);
                put(LF);
                ++p;
                --n;
            }
        }
    }
};

// Writes the whole text of b to fd (or only hashes it, fd -1) in the disk
// format; hash receives the hash and length of the bytes.  b is read in one
// forward pass, straight from its window.
bool write_buffer_text(TextBuffer& b, int fd, ContentHash& hash) {
    TextWriter out(fd);
    TextPos saved = b.pos;
    rewind_buffer(b);
    // A store that hands out nothing fails the save: never claim a whole one.
    if (!read_runs(b, 1, b.length + 1, [&out](const unsigned char* run, int32_t n) {
            out.put_text(run, static_cast<std::size_t>(n));
            return !out.failed;
        }))
        out.failed = true;
    if (eof_mark) out.put(CTRL_Z);
    out.flush();
    seek(b, saved <= b.length + 1 ? saved : b.length + 1);
    hash = out.hash;
    return !out.failed;
}

void save_failed(const char* message) {
    show_error(message);
    running = 1;
}

std::string in_directory(const std::string& dir, const std::string& name) {
    return (dir == "/" ? "" : dir) + "/" + name;
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A save's own files carry the saver's process number, so that a later
// start can tell those of an editor that died from those still in use.
std::string save_temp_prefix() { return SAVE_TEMP_PREFIX + std::to_string(::getpid()) + "-"; }

// A new empty file of a free name made from pattern (ending in XXXXXX);
// path receives its name.  -1 when none can be made.
int make_temp(const std::string& pattern, std::string& path) {
    path = pattern;
    int fd;
    do fd = ::mkostemp(path.data(), O_CLOEXEC); while (fd < 0 && errno == EINTR);
    return fd;
}

// All of from's bytes after to's, then to is synced.
bool copy_bytes(int from, int to) {
    for (;;) {
        ssize_t r;
        do r = ::read(from, io_buffer, IO_SIZE); while (r < 0 && errno == EINTR);
        if (r < 0) return false;
        if (r == 0) break;
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(r)) {
            ssize_t w = ::write(to, io_buffer + done, static_cast<std::size_t>(r) - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += static_cast<std::size_t>(w);
        }
    }
    return ::fsync(to) == 0;
}

// A copy of the file at path, made from pattern, with the file's permission
// bits (no set-id bits: the copy is the saver's).  copy receives its name;
// uncreated is set when no file could be made at all.
bool copy_to_temp(const std::string& path, const std::string& pattern, mode_t mode, std::string& copy,
                  bool* uncreated = nullptr) {
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = make_temp(pattern, copy);
    if (out < 0) {
        if (uncreated) *uncreated = true;
        ::close(in);
        return false;
    }
    bool ok = copy_bytes(in, out);
    ::fchmod(out, mode & 0777);
    if (::close(out) != 0) ok = false;
    ::close(in);
    if (!ok) {
        ::unlink(copy.c_str());
        copy.clear();
    }
    return ok;
}

// The old version of path kept under a temporary name in dir, as a second
// name of the same file when the file system allows, else as a copy.  It
// goes to its final name only once the save is certain, so that a failed
// save leaves every earlier file as it was.
bool keep_under_temp_name(const std::string& path, const std::string& dir, mode_t mode, std::string& kept) {
    const std::string pattern = in_directory(dir, save_temp_prefix() + "XXXXXX");
    for (int tries = 0; tries < 8; ++tries) {
        int fd = make_temp(pattern, kept);
        if (fd < 0) break;
        ::close(fd);
        ::unlink(kept.c_str());
        if (::link(path.c_str(), kept.c_str()) == 0) return true;
        if (errno != EEXIST) break;
    }
    return copy_to_temp(path, pattern, mode, kept);
}

void remove_if_named(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

// Whether the save must go into the existing file itself: a file with other
// names (hard links) would lose them to a new file, and a file whose owner
// or group the new file cannot take would change hands.
enum class Placement { RENAME, IN_PLACE, FAILED };

// The usual save: the new text goes to a fresh file in the same directory,
// reaches the disk, takes over the old file's owner and permissions and only
// then is renamed over the old name, so that a failure or a crash at any
// point leaves the previous version intact under its own name.
Placement save_by_rename(TextBuffer& b, const std::string& target, const struct stat* old_st,
                         bool backup, bool journal) {
    const std::string dir = directory_of(target);
    std::string temp;
    int fd = make_temp(in_directory(dir, save_temp_prefix() + "XXXXXX"), temp);
    if (fd < 0) {
        save_failed("Could not create output file");
        return Placement::FAILED;
    }
    if (old_st) {
        // Owner first: changing it clears the set-id bits the mode restores.
        if ((old_st->st_uid != ::geteuid() || old_st->st_gid != ::getegid()) &&
            ::fchown(fd, old_st->st_uid, old_st->st_gid) != 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return Placement::IN_PLACE;
        }
        ::fchmod(fd, old_st->st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    ContentHash hash;
    bool ok = write_buffer_text(b, fd, hash);
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        save_failed("Error writing file");
        return Placement::FAILED;
    }
    save_phase("save-temp-written");
    if (journal) journal_save_prepare(target.c_str(), hash.value(), hash.length);
    save_phase("save-before-rename");

    // The old version as the ".BAK" copy: kept under a temporary name until
    // the new text is in place, then renamed over the older copy.  A backup
    // name that already is the old file (NOTES.BAK saved as itself, or a
    // second name of it) holds the old version by itself after the rename.
    std::string bak, kept;
    if (backup && old_st) {
        bak = backup_name(target);
        struct stat bak_st;
        bool same_file = ::stat(bak.c_str(), &bak_st) == 0 && bak_st.st_dev == old_st->st_dev &&
                         bak_st.st_ino == old_st->st_ino;
        if (same_file || !keep_under_temp_name(target, dir, old_st->st_mode, kept)) bak.clear();
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        remove_if_named(kept);
        if (journal) journal_save_abort();
        save_failed("Error writing file");
        return Placement::FAILED;
    }
    // A backup that cannot be made is no reason to fail the save.
    if (!kept.empty() && ::rename(kept.c_str(), bak.c_str()) != 0) ::unlink(kept.c_str());
    sync_directory(dir);
    save_phase("save-renamed");
    if (journal) journal_save_commit();
    save_phase("save-committed");
    return Placement::RENAME;
}

// Writes the file at fd from its start with the bytes of the file at from.
bool write_back(const std::string& from, int fd) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && copy_bytes(in, fd);
    off_t size = ::lseek(fd, 0, SEEK_CUR);
    ::close(in);
    return ok && size >= 0 && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

// The save into the existing file, which keeps its owner, group and other
// names.  The old version is copied first where it survives a failed or
// cut-off write: to the ".BAK" name with backups (the older ".BAK" is kept
// aside until the save is certain), else to NAME.lumo-prev-XXXXXX, removed
// once the new text is in.  A write that fails puts the old text back.
bool save_in_place(TextBuffer& b, const std::string& target, const struct stat& old_st, bool backup,
                   bool journal) {
    int fd;
    do fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC); while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        save_failed("Could not create output file");
        return false;
    }
    const std::string dir = directory_of(target);
    std::string bak = backup ? backup_name(target) : std::string();
    if (bak == target) bak.clear();

    // The hash of the new text is announced before a byte of it is written.
    ContentHash hash;
    std::string copy, older;
    bool uncreated = false;
    bool ok = write_buffer_text(b, -1, hash);
    if (ok) {
        std::string pattern = bak.empty() ? target + ".lumo-prev-XXXXXX"
                                          : in_directory(dir, save_temp_prefix() + "XXXXXX");
        ok = copy_to_temp(target, pattern, old_st.st_mode, copy, &uncreated);
    }
    if (ok && !bak.empty()) {
        struct stat bak_st;
        if (::lstat(bak.c_str(), &bak_st) == 0 && !keep_under_temp_name(bak, dir, bak_st.st_mode, older))
            ok = false;
        if (ok && ::rename(copy.c_str(), bak.c_str()) == 0) {
            copy = bak;
        } else {
            ok = false;
            remove_if_named(copy);
            remove_if_named(older);
        }
    }
    if (!ok) {
        // Without a safe copy of the old text the file is not touched.
        ::close(fd);
        save_failed(uncreated ? "Could not create output file" : "Error writing file");
        return false;
    }
    sync_directory(dir);
    save_phase("save-bak-copied");
    if (journal) journal_save_prepare(target.c_str(), hash.value(), hash.length);

    ContentHash written;
    ok = write_buffer_text(b, fd, written) && ::ftruncate(fd, static_cast<off_t>(written.length)) == 0 &&
         ::fsync(fd) == 0;
    if (!ok) {
        // The old text goes back; when even that fails it stays in the copy.
        if (write_back(copy, fd)) {
            if (bak.empty()) ::unlink(copy.c_str());
            else if (older.empty()) ::unlink(bak.c_str());
            else ::rename(older.c_str(), bak.c_str());
        } else {
            remove_if_named(older);
        }
        ::close(fd);
        sync_directory(dir);
        if (journal) journal_save_abort();
        save_failed("Error writing file");
        return false;
    }
    ::close(fd);
    save_phase("save-in-place-written");
    remove_if_named(bak.empty() ? copy : older);
    sync_directory(dir);
    if (journal) journal_save_commit();
    save_phase("save-committed");
    return true;
}

// Something that is not a plain file (a device, a pipe) is written where it
// stands: replacing it with a new file would be wrong.
bool write_to_device(TextBuffer& b, const char* path, bool journal) {
    int fd;
    do fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC); while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        save_failed("Could not create output file");
        return false;
    }
    ContentHash hash;
    bool ok = write_buffer_text(b, -1, hash);
    if (ok && journal) journal_save_prepare(path, hash.value(), hash.length);
    if (ok) ok = write_buffer_text(b, fd, hash);
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        if (journal) journal_save_abort();
        save_failed("Error writing file");
        return false;
    }
    save_phase("save-in-place-written");
    if (journal) journal_save_commit();
    save_phase("save-committed");
    return true;
}

// Saves b to name.  The journal of the current buffer learns of every step,
// so that the file and the journal agree at every instant:
//   save-temp-written      the new text is complete and synced at a temporary name
//   save-before-rename     the journal is prepared; the old text still stands
//   save-renamed           the new text is in place under its name (and the
//                          ".BAK" copy made); the journal is not yet committed
//   save-bak-copied        (save in place) the old text is safe in its copy;
//                          the journal is not yet prepared
//   save-in-place-written  (save in place, devices) the new text is written
//                          in place; the journal is not yet committed
//   save-committed         the journal is committed: the save is over
void save_text(TextBuffer& b, const char* name, bool backup) {
    show_message("Saving...");
    const bool journal = &b == current_buffer;
    std::string target = name;
    struct stat link_st;
    if (::lstat(name, &link_st) == 0 && S_ISLNK(link_st.st_mode)) {
        // Save through a symbolic link into the file it names, keeping the link.
        if (char* real = ::realpath(name, nullptr)) {
            target = real;
            std::free(real);
        }
    }
    struct stat old_st;
    bool exists = ::stat(target.c_str(), &old_st) == 0;
    if (exists && S_ISDIR(old_st.st_mode)) {
        save_failed("Could not create output file");
        return;
    }
    if (exists && !S_ISREG(old_st.st_mode)) {
        if (write_to_device(b, target.c_str(), journal)) show_message("");
        return;
    }
    // A file the user may not write is not replaced behind its back, even
    // though the directory would let a new file take its name.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        save_failed("Could not create output file");
        return;
    }
    remove_dead_save_files(directory_of(target).c_str());

    Placement done = Placement::IN_PLACE;
    if (!exists || old_st.st_nlink <= 1) done = save_by_rename(b, target, exists ? &old_st : nullptr, backup, journal);
    if (done == Placement::IN_PLACE) {
        if (!save_in_place(b, target, old_st, backup, journal)) return;
    } else if (done == Placement::FAILED) {
        return;
    }
    show_message("");
}

// The state of a buffer that has just been emptied.
void empty_current_buffer() {
    clear_buffer(*current_buffer);
    cursor = 1;
    cursor_line = 1;
    cursor_column = 1;
    for (int i = 0; i <= 10; ++i) tracked_positions[current_main][i] = 0;
    set_write_attr(0);
}

bool has_name(const char* name) { return name && *name; }

// An error already reported (bell and flag), drawn again after a status
// redraw has cleared the message line.
void show_error_again(const char* text) {
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, 24, 1, ATTR_BOLD);
    put_screen_string(text);
    erase_row_end();
    message_shown = 1;
    restore_write_state(row, column, attr);
}

}  // namespace

std::string backup_name(const std::string& name) {
    const std::size_t start = static_cast<std::size_t>(last_component(name.c_str()) - name.c_str());
    std::size_t end = name.find('.', start);
    return name.substr(0, end) + ".BAK";
}

void backup_name(const char* name, char* out, int size) {
    if (size <= 0) return;
    std::string bak = backup_name(std::string(name));
    std::size_t n = bak.size() < static_cast<std::size_t>(size - 1) ? bak.size() : size - 1;
    std::memcpy(out, bak.data(), n);
    out[n] = '\0';
}

void remove_dead_save_files(const char* dir) {
    DIR* d = ::opendir(dir);
    if (!d) return;
    const std::size_t prefix_len = std::strlen(SAVE_TEMP_PREFIX);
    const uid_t me = ::geteuid();
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (std::strncmp(n, SAVE_TEMP_PREFIX, prefix_len) != 0) continue;
        const char* p = n + prefix_len;
        long pid = 0;
        const char* digits = p;
        while (*p >= '0' && *p <= '9' && pid < 100000000) pid = pid * 10 + (*p++ - '0');
        if (p == digits || *p != '-' || std::strlen(p + 1) != 6 || pid <= 0) continue;
        // Only this user's files, and only when their editor is gone: a
        // process that exists (even another user's) may still be saving.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::string path = in_directory(dir, n);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
        ::unlink(path.c_str());
    }
    ::closedir(d);
}

void load_text_file(const char* name) {
    show_message("Loading...");
    last_load_missing = false;
    last_load_refused = false;
    int fd;
    do fd = ::open(name, O_RDONLY); while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        last_load_missing = true;
        show_message("Could not open input file");
        return;
    }

    TextBuffer& b = *current_buffer;
    TextPos at = b.pos;
    bool at_end = at > b.length;
    // Elsewhere the text is gathered at the end of PAD and moved in one copy,
    // so that the store opens no gap in the middle of the buffer per chunk.
    TextBuffer& dest = at_end ? b : pad();
    TextPos gathered = pad().length + 1;

    // Positions are 32-bit: a text that could outgrow them would wrap.  A
    // file is measured before a byte of it is taken; what has no size (a
    // pipe) is counted as it comes.
    int64_t room = MAX_TEXT_LENGTH - b.length;
    if (!at_end && MAX_TEXT_LENGTH - pad().length < room) room = MAX_TEXT_LENGTH - pad().length;
    if (S_ISREG(st.st_mode) && st.st_size > room) {
        ::close(fd);
        last_load_refused = true;
        show_error("File too large");
        return;
    }
    if (!at_end) seek(pad(), gathered);

    TextReader in(fd);
    unsigned char chunk[CHUNK_SIZE];
    int32_t n = 0;
    for (;;) {
        int k;
        const unsigned char* text = in.next_chunk(chunk, k);
        if (k == 0) break;
        if (n + static_cast<int64_t>(k) > room) {
            // Nothing of it stays: half a file is no file to edit.
            ::close(fd);
            seek(dest, at_end ? at : gathered);
            delete_chars(dest, n);
            seek(b, at);
            last_load_refused = true;
            show_error("File too large");
            return;
        }
        insert_chars(dest, text, static_cast<int16_t>(k));
        n += k;
    }
    ::close(fd);

    if (!at_end && n > 0) {
        seek(b, at);
        seek(pad(), gathered);
        copy_chars(pad(), b, n);
        seek(pad(), gathered);
        delete_chars(pad(), n);
    }
    seek(b, at);
    shift_tracked_positions(at, n);
    if (in.failed) {
        // What could be read is in the buffer; say that it is not all.
        show_error("Error reading file");
        return;
    }
    show_message("");
}

void edit_file(const char* name) {
    if (journals[current_main].journal_fd >= 0) close_journal();
    remove_dead_save_files(directory_of(name).c_str());
    set_journal_name(name);
    load_text_file(name);
    if (last_load_refused) {
        // The buffer is left empty and bound to no file, so that no save
        // (X, FS) can ever put its empty text over the file, and no journal
        // of that file is opened, replayed or deleted.
        set_journal_name(nullptr);
        file_bindings[current_main].input_name = nullptr;
        file_bindings[current_main].output_name = nullptr;
        draw_status();   // no file name; this clears the message line
        show_error_again("File too large");
        return;
    }
    open_journal();
}

void write_text_file(TextBuffer& b, const char* name) { save_text(b, name, false); }

void save_file(const char* name) {
    if (!name) return;
    save_text(*current_buffer, name, backup_copies != 0);
}

bool show_refused_load_again() {
    if (!last_load_refused) return false;
    show_error_again("File too large");
    return true;
}

void cmd_FE() {
    if (!read_string_argument() || failure_flag) return;
    FileBinding& fb = file_bindings[current_main];
    if (modified[current_main] && ask_yes_no("Save changes to current file? (Y/N): ")) {
        // The user asked for the text to be kept: when it cannot be, keep
        // the buffer as it is rather than throw the text away.
        if (!has_name(fb.output_name)) {
            show_error("No output file");
            return;
        }
        save_file(fb.output_name);
        if (error_flag) return;
    }
    std::size_t len = ::strnlen(string_argument, sizeof fb.name_copy - 1);
    std::memcpy(fb.name_copy, string_argument, len);
    fb.name_copy[len] = '\0';
    empty_current_buffer();
    fb.input_name = fb.name_copy;
    fb.output_name = fb.name_copy;
    edit_file(fb.name_copy);
    bool missing = last_load_missing;
    bool refused = last_load_refused;
    const char* unjournaled = journal_message;
    redraw_lines(window_top, window_bottom);
    if (!error_flag) clear_modified();
    draw_status();
    // The status redraw cleared the message line: what loading said stays
    // visible, the journal's word (shown after it) last.
    if (refused) show_error_again("File too large");
    else if (unjournaled) show_message(unjournaled);
    else if (missing) show_message("Could not open input file");
}

void cmd_FS() {
    if (!read_string_argument() || failure_flag) return;
    const char* out = file_bindings[current_main].output_name;
    if (string_argument[0]) save_file(string_argument);
    else if (has_name(out)) save_file(out);
    else show_error("No output file");
    if (!error_flag) clear_modified();
}

void cmd_FG() {
    if (!read_string_argument() || failure_flag) return;
    seek(*current_buffer, cursor);
    load_text_file(string_argument);
    bool missing = last_load_missing;
    bool refused = last_load_refused;
    redraw_lines(0, window_bottom);
    mark_modified();
    draw_status();
    if (refused) show_error_again("File too large");
    else if (missing) show_message("Could not open input file");
}

void cmd_Z() {
    if (modified[current_main] &&
        !ask_yes_no("Unsaved changes to this buffer. Are you sure? <Y/N>: "))
        return;
    empty_current_buffer();
    redraw_lines(window_top, window_bottom);
    file_bindings[current_main].input_name = nullptr;
    file_bindings[current_main].output_name = nullptr;
    clear_modified();
    draw_status();
    if (journals[current_main].journal_fd >= 0) close_journal();
}

void reset_loadsave_state() {
    for (auto& fb : file_bindings) fb = FileBinding{};
    last_load_missing = false;
    last_load_refused = false;
}
