// Loading text files into the main buffers and saving them back, with the
// ".BAK" copy, and the file commands FE, FS, FG and Z.
#include "files/loadsave.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
#include "files/journal.h"
#include "store/pad.h"
#include "store/text.h"

FileBinding file_bindings[4]{};

namespace {

constexpr unsigned char CTRL_Z = 0x1A;
constexpr unsigned char CR = 0x0D;
constexpr unsigned char LF = 0x0A;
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
// large transfers.
struct TextWriter {
    int fd;
    std::size_t fill = 0;
    bool failed = false;

    explicit TextWriter(int f) : fd(f) {}

    void flush() {
        std::size_t done = 0;
        while (!failed && done < fill) {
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

// Writes the whole text of b to fd in the disk format.  b is read in one
// forward pass, straight from its window.
bool write_buffer_text(TextBuffer& b, int fd) {
    TextWriter out(fd);
    TextPos saved = b.pos;
    rewind_buffer(b);
    TextPos p = 1;
    while (p <= b.length && !out.failed) {
        seek(b, p);
        int32_t avail = b.window_count - b.window_offset;
        if (avail > b.length - p + 1) avail = b.length - p + 1;
        if (avail <= 0) {   // the store handed out nothing: never claim a whole save
            out.failed = true;
            break;
        }
        out.put_text(b.window + b.window_offset, static_cast<std::size_t>(avail));
        p += avail;
    }
    if (eof_mark) out.put(CTRL_Z);
    out.flush();
    seek(b, saved <= b.length + 1 ? saved : b.length + 1);
    return !out.failed;
}

void save_failed(const char* message) {
    show_error(message);
    running = 1;
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Something that is not a plain file (a device, a pipe) is written where it
// stands: replacing it with a new file would be wrong.
bool write_in_place(TextBuffer& b, const char* path) {
    int fd;
    do fd = ::open(path, O_WRONLY | O_TRUNC); while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        save_failed("Could not create output file");
        return false;
    }
    bool ok = write_buffer_text(b, fd);
    if (::close(fd) != 0) ok = false;
    if (!ok) save_failed("Error writing file");
    return ok;
}

// The save itself.  The new text goes to a fresh file in the same directory,
// reaches the disk, takes over the old file's permissions and only then is
// renamed over the old name, so that a failure or a crash at any point
// leaves the previous version intact under its own name.  With backup set
// the previous version stays as the ".BAK" copy.
bool save_text(TextBuffer& b, const char* name, bool backup) {
    show_message("Saving...");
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
        return false;
    }
    if (exists && !S_ISREG(old_st.st_mode)) {
        if (!write_in_place(b, target.c_str())) return false;
        show_message("");
        return true;
    }

    std::string dir = directory_of(target);
    std::string temp = (dir == "/" ? "" : dir) + "/.lumo-save-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        save_failed("Could not create output file");
        return false;
    }
    bool ok = write_buffer_text(b, fd);
    if (ok && ::fsync(fd) != 0) ok = false;
    if (ok) {
        if (exists) {
            // Owner first: changing it clears the set-id bits the mode restores.
            if (old_st.st_uid != ::geteuid() || old_st.st_gid != ::getegid())
                if (::fchown(fd, old_st.st_uid, old_st.st_gid) != 0) { /* keep ours */ }
            ::fchmod(fd, old_st.st_mode & 07777);
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        save_failed("Error writing file");
        return false;
    }

    // The backup copy: a second name for the old file, so that the old file
    // keeps its own name until the new one replaces it in one step.
    std::string bak;
    bool moved_to_bak = false;
    if (backup && exists) {
        char bak_name[4096];
        backup_name(target.c_str(), bak_name, sizeof bak_name);
        bak = bak_name;
        struct stat bak_st;
        bool same_file = ::stat(bak.c_str(), &bak_st) == 0 && bak_st.st_dev == old_st.st_dev &&
                         bak_st.st_ino == old_st.st_ino;
        if (!same_file) {
            ::unlink(bak.c_str());
            if (::link(target.c_str(), bak.c_str()) != 0)
                moved_to_bak = ::rename(target.c_str(), bak.c_str()) == 0;
        }
    }
    uint64_t hash, size;
    if (&b == current_buffer) hash_file(temp.c_str(), hash, size), journal_save_prepare(target.c_str(), hash, size);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        if (&b == current_buffer) journal_save_abort();
        ::unlink(temp.c_str());
        if (moved_to_bak) ::rename(bak.c_str(), target.c_str());
        save_failed("Error writing file");
        return false;
    }
    sync_directory(dir);
    show_message("");
    return true;
}

void write_and_restart_journal(TextBuffer& b, const char* name, bool backup) {
    if (!save_text(b, name, backup)) return;
    // Only now is the text safely on disk: what the journal held is no
    // longer needed for recovery.
    if (&b == current_buffer) journal_save_commit();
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

}  // namespace

void backup_name(const char* name, char* out, int size) {
    if (size <= 0) return;
    std::size_t start = 0;
    for (std::size_t i = 0; name[i]; ++i)
        if (name[i] == '/' || name[i] == '\\' || name[i] == ':') start = i + 1;
    std::size_t end = start;
    while (name[end] && name[end] != '.') ++end;
    std::string bak(name, end);
    bak += ".BAK";
    std::size_t n = bak.size() < static_cast<std::size_t>(size - 1) ? bak.size() : size - 1;
    std::memcpy(out, bak.data(), n);
    out[n] = '\0';
}

void load_text_file(const char* name) {
    show_message("Loading...");
    last_load_missing = false;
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
    if (!at_end) seek(pad(), gathered);

    TextReader in(fd);
    unsigned char chunk[CHUNK_SIZE];
    int32_t n = 0;
    for (;;) {
        int k;
        const unsigned char* text = in.next_chunk(chunk, k);
        if (k == 0) break;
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
    set_journal_name(name);
    load_text_file(name);
    open_journal();
}

void write_text_file(TextBuffer& b, const char* name) { write_and_restart_journal(b, name, false); }

void save_file(const char* name) {
    if (!name) return;
    write_and_restart_journal(*current_buffer, name, backup_copies != 0);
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
    const char* unjournaled = journal_message;
    redraw_lines(window_top, window_bottom);
    if (!error_flag) clear_modified();
    draw_status();
    // The status redraw cleared the message line: what loading said stays
    // visible, the journal's word (shown after it) last.
    if (unjournaled) show_message(unjournaled);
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
    redraw_lines(0, window_bottom);
    mark_modified();
    draw_status();
    if (missing) show_message("Could not open input file");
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
}
