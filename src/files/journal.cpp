// The keystroke journal of each main buffer, and recovery from it.
//
// Every keyboard byte goes to the operating system with its own write(2) as
// soon as it is consumed, so an editor that is killed loses no key; every
// 129 bytes the journals are also synced to the disk, so that only a power
// failure can cost keys (at most 128).  Everything here that the emergency
// end calls uses plain system calls, safe in a signal handler.
//
// A journal is only ever replayed onto the text it was typed for: the
// header holds the file's absolute name and the hash and size of its bytes
// on disk.  A save of that file writes the journal of the new text beside
// the old one (header, the editing state, and during a replay the keys not
// yet replayed), and renames it into place once the new text is in place.
// Whichever moment a kill hits, one of the two journals matches the file
// on disk, and the next start replays that one.
#include "files/journal.h"
#include "platform/file_access.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "command/executor.h"
#include "control/buffers.h"
#include "control/control.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/casechange.h"
#include "edit/fill.h"
#include "edit/learn.h"
#include "edit/typing.h"
#include "files/content_hash.h"
#include "files/save_phase.h"
#include "keys/keyboard.h"
#include "motion/entity.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

JournalState journals[4]{};
int16_t flush_counter{};
const char* journal_message = nullptr;

namespace {

constexpr int16_t FLUSH_EVERY = 129;
constexpr char MAGIC[] = "LUMO JOURNAL 1\n";
constexpr std::size_t MAGIC_LEN = sizeof MAGIC - 1;
constexpr unsigned char RECORD = 0;
constexpr unsigned char STATE_RECORD = 'S';
constexpr unsigned char INTERRUPT_RECORD = 'I';
constexpr const char TEMP_SUFFIX[] = ".new";
// Elements between two looks at the console for Ctrl-C (a poll each).
constexpr uint32_t POLL_EVERY = 32;
// Key bytes kept while the journal cannot be written, so that the journal
// is whole again when writing works again.
constexpr std::size_t HELD_MAX = 16 * 1024;

const char* const NOT_TRUSTED = "Journal file not trusted: not replayed";
const char* const OTHER_FILE = "Journal file belongs to another file: this buffer not journaled";
const char* const OTHER_TEXT = "Journal file does not match the file on disk: not replayed";
const char* const LOCKED = "File is being edited by another editor: this buffer not journaled";
const char* const RESET_FAILED = "Could not reset journal file";
const char* const WRITE_FAILED = "Journal write failed: typing is not protected";
const char* const WRITE_WORKS = "Journal writes again: typing is protected";

// What each buffer's journal needs beyond its public state.
struct Extra {
    // The replay: the file offset of the next byte, and a read-ahead block.
    off_t read_at = 0;
    unsigned char block[4096];
    std::size_t block_at = 0, block_len = 0;
    bool at_end = false;
    // Key bytes not yet written, while writes fail.
    unsigned char held[HELD_MAX];
    std::size_t held_len = 0;
    bool write_failing = false;
    bool broken = false;   // bytes were lost: nothing more is written
    // A save under way: the journal of the new text, not yet in place.
    bool saving = false;
    bool reset_failed = false;
    int temp_fd = -1;
    off_t temp_keys_at = 0;   // where the keys still to replay start in it
    uint64_t temp_hash = 0, temp_size = 0;
    // After a save: the state once the saving command has ended is still
    // to be written, PAD's text and slot tables only when they changed
    // since the save wrote them.
    bool state_pending = false;
    uint64_t pad_changes = 0;
    std::string slot_tables;
};
Extra extras[4];

const char* notice = nullptr;   // shown when the main loop reads its next key
bool interrupted = false;
int64_t elements_since_byte = 0;
uint32_t poll_tick = 0;

int index_of(const JournalState* j) { return static_cast<int>(j - journals); }

JournalState* current_journal() {
    if (current_main < 0 || current_main > 3) return nullptr;
    return &journals[current_main];
}

void journal_notice(const char* message) {
    journal_message = message;
    show_message(message);
}

void put_u64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint64_t get_u64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void sync_directory_of(const char* path) {
    int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The absolute name of a file, through symbolic links; for a file that does
// not exist yet, that of its directory with the last component added.
std::string absolute_name(const char* path) {
    if (char* real = ::realpath(path, nullptr)) {
        std::string s = real;
        std::free(real);
        return s;
    }
    std::string p = path;
    std::string dir = directory_of(p);
    std::size_t slash = p.rfind('/');
    std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    if (char* real = ::realpath(dir.c_str(), nullptr)) {
        std::string s = real;
        std::free(real);
        return (s == "/" ? "" : s) + "/" + last;
    }
    return p;
}

std::string temp_name_of(const JournalState& j) { return std::string(j.journal_name) + TEMP_SUFFIX; }

// ---- The header ----

std::string header_bytes(const char* file_name, uint64_t hash, uint64_t size) {
    std::string h(MAGIC, MAGIC_LEN);
    std::size_t n = std::strlen(file_name);
    put_u64(h, n);
    h.append(file_name, n);
    put_u64(h, hash);
    put_u64(h, size);
    return h;
}

struct Header {
    std::string file_name;
    uint64_t hash = 0, size = 0;
    off_t keys_at = 0;
};

// False when fd does not start with a well-formed header.
bool read_header(int fd, Header& h) {
    unsigned char head[MAGIC_LEN + 8];
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
    if (std::memcmp(head, MAGIC, MAGIC_LEN) != 0) return false;
    uint64_t n = get_u64(head + MAGIC_LEN);
    if (n == 0 || n > 4096) return false;
    std::string name(n, '\0');
    off_t at = static_cast<off_t>(sizeof head);
    if (::pread(fd, name.data(), n, at) != static_cast<ssize_t>(n)) return false;
    at += static_cast<off_t>(n);
    unsigned char tail[16];
    if (::pread(fd, tail, sizeof tail, at) != static_cast<ssize_t>(sizeof tail)) return false;
    h.file_name = name;
    h.hash = get_u64(tail);
    h.size = get_u64(tail + 8);
    h.keys_at = at + 16;
    return true;
}

// ---- The editing state ----
//
// The scalars that later keys depend on, then (when present) PAD's whole
// text and its slot tables: search string, replacement, undeletes, the key
// definitions learned and changed.

constexpr uint64_t SCALAR_VALUES = 32;
constexpr uint64_t STATE_VALUES = SCALAR_VALUES + LAST_COLUMN + TRACKED_COUNT;

void state_scalars(std::string& out, bool with_pad) {
    const int m = current_main;
    int64_t v[] = {
        cursor, cursor_line, cursor_column, cursor_row, window_top, window_bottom, windows_shown,
        other_window, replace_mode, current_direction, case_mode, justify_rotation, left_margin,
        wrap_column, right_margin, indent_column, auto_indent, justify, goal_column,
        last_vertical_column, last_vertical_line, last_entity_kind, previous_entity_kind,
        undo_kind, previous_undo_kind, move_distance_chars, move_distance_lines, modified[m],
        learning, learned_key.code, learned_key.prefix_flag, learned_key.function_key_flag,
    };
    static_assert(sizeof v / sizeof v[0] == SCALAR_VALUES);
    put_u64(out, STATE_VALUES);
    for (int64_t x : v) put_u64(out, static_cast<uint64_t>(x));
    for (int c = 1; c <= LAST_COLUMN; ++c) put_u64(out, static_cast<uint64_t>(static_cast<int64_t>(tab_stops[c])));
    for (int i = 0; i < TRACKED_COUNT; ++i) put_u64(out, static_cast<uint64_t>(static_cast<int64_t>(tracked_positions[m][i])));
    out += with_pad ? '\1' : '\0';
    if (with_pad) put_u64(out, static_cast<uint64_t>(pad().length));
}

void put_slot_tables(std::string& out) {
    auto put = [&](const PadSlot* s, int n) {
        for (int i = 0; i < n; ++i) {
            put_u64(out, static_cast<uint64_t>(static_cast<int64_t>(s[i].start)));
            put_u64(out, static_cast<uint64_t>(static_cast<int64_t>(s[i].length)));
        }
    };
    put(text_slots, TEXT_SLOT_COUNT);
    put(key_table_plain, 128);
    put(key_table_function, 49);
    put(key_table_prefixed, 128);
    put(key_table_prefixed_function, 49);
}
constexpr std::size_t SLOT_TABLE_BYTES = (TEXT_SLOT_COUNT + 2 * (CODE_KEY_SLOTS + FUNCTION_KEY_SLOTS)) * 16;

// Writes a whole state record to fd: PAD's text goes out as a stream from
// its window, never gathered in memory.
bool write_state_record(int fd, bool with_pad) {
    std::string scalars;
    state_scalars(scalars, with_pad);
    uint64_t length = scalars.size() + (with_pad ? static_cast<uint64_t>(pad().length) + SLOT_TABLE_BYTES : 0);
    std::string head;
    head += static_cast<char>(RECORD);
    head += static_cast<char>(STATE_RECORD);
    put_u64(head, length);
    if (!write_all(fd, head.data(), head.size()) || !write_all(fd, scalars.data(), scalars.size())) return false;
    if (!with_pad) return true;
    TextBuffer& p = pad();
    TextPos saved = p.pos;
    const bool ok = read_runs(p, 1, p.length + 1, [fd](const unsigned char* run, int32_t n) {
        return write_all(fd, run, static_cast<std::size_t>(n));
    });
    seek(p, saved <= p.length + 1 ? saved : p.length + 1);
    if (!ok) return false;
    std::string tables;
    put_slot_tables(tables);
    return write_all(fd, tables.data(), tables.size());
}

// ---- Reading a journal being replayed ----

bool fill_block(JournalState& j, Extra& x) {
    if (x.block_at < x.block_len) return true;
    ssize_t r;
    do r = ::pread(j.journal_fd, x.block, sizeof x.block, x.read_at);
    while (r < 0 && errno == EINTR);
    if (r <= 0) return false;
    x.block_at = 0;
    x.block_len = static_cast<std::size_t>(r);
    x.read_at += r;
    return true;
}

// The next byte of the journal, or -1 at its end.
int next_byte(JournalState& j, Extra& x) {
    if (j.journal_fd < 0 || !fill_block(j, x)) return -1;
    return x.block[x.block_at++];
}

// The file offset of the next byte to be read.
off_t next_offset(const Extra& x) { return x.read_at - static_cast<off_t>(x.block_len - x.block_at); }

void seek_replay(Extra& x, off_t at) {
    x.read_at = at;
    x.block_at = x.block_len = 0;
}

bool read_exact(JournalState& j, Extra& x, unsigned char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        int c = next_byte(j, x);
        if (c < 0) return false;
        out[i] = static_cast<unsigned char>(c);
    }
    return true;
}

bool read_u64(JournalState& j, Extra& x, uint64_t& v) {
    unsigned char b[8];
    if (!read_exact(j, x, b, 8)) return false;
    v = get_u64(b);
    return true;
}

// Puts the editing state of a record back and redraws the screen for it.
// A record that is cut short or does not fit this text is left unapplied.
void apply_state_record(JournalState& j, Extra& x, uint64_t length) {
    off_t end = next_offset(x) + static_cast<off_t>(length);
    uint64_t count = 0;
    if (!read_u64(j, x, count) || count != STATE_VALUES) {
        seek_replay(x, end);
        return;
    }
    int64_t v[STATE_VALUES];
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t u;
        if (!read_u64(j, x, u)) {
            seek_replay(x, end);
            return;
        }
        v[i] = static_cast<int64_t>(u);
    }
    unsigned char with_pad = 0;
    if (!read_exact(j, x, &with_pad, 1)) {
        seek_replay(x, end);
        return;
    }
    TextBuffer& b = *current_buffer;
    const int m = current_main;
    if (v[0] < 1 || v[0] > b.length + 1) {
        seek_replay(x, end);
        return;
    }
    int k = 0;
    auto i16 = [&]() { return static_cast<int16_t>(v[k++]); };
    cursor = static_cast<TextPos>(v[k++]);
    cursor_line = static_cast<int32_t>(v[k++]);
    cursor_column = i16();
    cursor_row = i16();
    window_top = i16();
    window_bottom = i16();
    windows_shown = i16();
    other_window = i16();
    replace_mode = i16();
    current_direction = i16();
    case_mode = i16();
    justify_rotation = i16();
    left_margin = i16();
    wrap_column = i16();
    right_margin = i16();
    indent_column = i16();
    auto_indent = i16();
    justify = i16();
    goal_column = i16();
    last_vertical_column = i16();
    last_vertical_line = static_cast<int32_t>(v[k++]);
    last_entity_kind = i16();
    previous_entity_kind = i16();
    undo_kind = i16();
    previous_undo_kind = i16();
    move_distance_chars = static_cast<int32_t>(v[k++]);
    move_distance_lines = static_cast<int32_t>(v[k++]);
    modified[m] = i16();
    learning = i16();
    learned_key.code = i16();
    learned_key.prefix_flag = i16();
    learned_key.function_key_flag = i16();
    for (int c = 1; c <= LAST_COLUMN; ++c) tab_stops[c] = i16();
    for (int t = 0; t < TRACKED_COUNT; ++t) tracked_positions[m][t] = static_cast<TextPos>(v[k++]);

    if (with_pad) {
        uint64_t pad_length = 0;
        if (read_u64(j, x, pad_length)) {
            TextBuffer& p = pad();
            clear_buffer(p);
            unsigned char chunk[127];
            uint64_t left = pad_length;
            bool ok = true;
            while (ok && left > 0) {
                std::size_t n = left < sizeof chunk ? static_cast<std::size_t>(left) : sizeof chunk;
                ok = read_exact(j, x, chunk, n);
                if (ok) insert_chars(p, chunk, static_cast<int16_t>(n));
                left -= n;
            }
            auto get = [&](PadSlot* s, int n) {
                for (int i = 0; i < n && ok; ++i) {
                    uint64_t start, len;
                    ok = read_u64(j, x, start) && read_u64(j, x, len);
                    if (ok) {
                        s[i].start = static_cast<TextPos>(start);
                        s[i].length = static_cast<int32_t>(len);
                    }
                }
            };
            get(text_slots, TEXT_SLOT_COUNT);
            get(key_table_plain, 128);
            get(key_table_function, 49);
            get(key_table_prefixed, 128);
            get(key_table_prefixed_function, 49);
        }
    }
    seek_replay(x, end);

    seek(b, cursor);
    set_write_position(cursor_row, cursor_column);
    set_write_attr(0);
    draw_ruler();
    draw_status();
    redraw_lines(window_top, window_bottom);
    if (windows_shown == 2) {
        draw_other_status();
        draw_other_window();
    }
    set_write_position(cursor_row, cursor_column);
}

// ---- Writing keys ----

void write_failed_now(Extra& x) {
    if (!x.write_failing) notice = WRITE_FAILED;
    x.write_failing = true;
}

// How many of n bytes reached fd before a write failed.
std::size_t write_prefix(int fd, const unsigned char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    return done;
}

// Appends bytes to the live journal.  While writes fail the bytes are held
// and written first at the next try, so the journal never has a gap; when
// too many are held it is given up on (until the next save restarts it).
void append_bytes(JournalState& j, const unsigned char* p, std::size_t n) {
    Extra& x = extras[index_of(&j)];
    if (j.journal_fd < 0 || x.broken) return;
    if (x.held_len > 0) {
        std::size_t done = write_prefix(j.journal_fd, x.held, x.held_len);
        std::memmove(x.held, x.held + done, x.held_len - done);
        x.held_len -= done;
    }
    if (x.held_len == 0) {
        std::size_t done = write_prefix(j.journal_fd, p, n);
        p += done;
        n -= done;
        if (n == 0) {
            if (x.write_failing) {
                x.write_failing = false;
                notice = WRITE_WORKS;
            }
            return;
        }
    }
    write_failed_now(x);
    if (x.held_len + n > HELD_MAX) {
        x.broken = true;
        return;
    }
    std::memcpy(x.held + x.held_len, p, n);
    x.held_len += n;
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// ---- Opening ----

enum class Found { none, usable, not_trusted, locked, other_file, other_text };

// Examines an existing journal at name.  On usable, fd is open and locked
// and h holds its header.
Found examine(const char* name, const JournalState& j, int& fd, Header& h) {
    fd = ::open(name, O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Found::none;
        return Found::not_trusted;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 022) != 0) {
        close_fd(fd);
        return Found::not_trusted;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close_fd(fd);
        return Found::locked;
    }
    // The name may have been given to another file while we locked this one.
    struct stat now;
    if (::lstat(name, &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
        close_fd(fd);
        return Found::locked;
    }
    if (st.st_size == 0) {
        // Cut off before its header was written: nothing to replay.
        h.file_name = j.file_name;
        h.hash = j.text_hash;
        h.size = j.text_size;
        h.keys_at = 0;
        return Found::usable;
    }
    if (!read_header(fd, h)) {
        close_fd(fd);
        return Found::not_trusted;
    }
    if (h.file_name != j.file_name) {
        close_fd(fd);
        return Found::other_file;
    }
    if (h.hash != j.text_hash || h.size != j.text_size) return Found::other_text;   // fd kept
    return Found::usable;
}

// A new, empty journal for the current text.
bool create_journal(JournalState& j) {
    int fd = ::open(j.journal_name, O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::string h = header_bytes(j.file_name, j.text_hash, j.text_size);
    if (!write_all(fd, h.data(), h.size())) {
        ::close(fd);
        ::unlink(j.journal_name);
        return false;
    }
    j.journal_fd = fd;
    return true;
}

void forget_extra(int i) {
    Extra& x = extras[i];
    close_fd(x.temp_fd);
    x.saving = x.reset_failed = false;
    x.held_len = 0;
    x.write_failing = x.broken = false;
    x.state_pending = false;
    x.at_end = false;
    seek_replay(x, 0);
}

}  // namespace

void hash_file(const char* path, uint64_t& hash, uint64_t& size) {
    ContentHash h;
    int fd;
    do fd = ::open(path, O_RDONLY | O_CLOEXEC); while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
        static unsigned char block[64 * 1024];
        for (;;) {
            ssize_t r = ::read(fd, block, sizeof block);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            h.update(block, static_cast<std::size_t>(r));
        }
    }
    if (fd >= 0) ::close(fd);
    hash = h.value();
    size = h.length;
}

void close_journal() {
    JournalState* j = current_journal();
    if (!j) return;
    Extra& x = extras[index_of(j)];
    // Only a journal this buffer holds open is deleted: with journaling off,
    // or when another buffer or editor owns the name, the file is not ours.
    if (j->journal_fd >= 0) {
        ::unlink(j->journal_name);
        ::close(j->journal_fd);
    }
    if (x.temp_fd >= 0) ::unlink(temp_name_of(*j).c_str());
    forget_extra(index_of(j));
    j->journal_fd = -1;
    j->replay_count = 0;
}

void set_journal_name(const char* file_name) {
    JournalState* j = current_journal();
    if (!j) return;
    j->journal_name[0] = '\0';
    j->file_name[0] = '\0';
    if (!file_name) return;
    std::size_t len = std::strlen(file_name);
    const std::size_t last = static_cast<std::size_t>(last_component(file_name) - file_name);
    std::size_t stem = len;
    for (std::size_t i = last; i < len; ++i)
        if (file_name[i] == '.') {
            stem = i;
            break;
        }
    static const char ext[] = ".JOU";
    // A name that does not fit is left empty rather than cut, since a cut
    // name could be some other file; the buffer then goes without a journal.
    if (stem + sizeof ext + sizeof TEMP_SUFFIX > sizeof j->journal_name) return;
    std::memcpy(j->journal_name, file_name, stem);
    std::memcpy(j->journal_name + stem, ext, sizeof ext);
    // A file that is itself named like its journal (NOTES.JOU), or like the
    // journal a save prepares, must never be replayed as keystrokes or have
    // keystrokes written into it.
    std::string file = absolute_name(file_name);
    if (file == absolute_name(j->journal_name) || file == absolute_name(temp_name_of(*j).c_str()) ||
        file.size() >= sizeof j->file_name) {
        j->journal_name[0] = '\0';
        return;
    }
    std::memcpy(j->file_name, file.c_str(), file.size() + 1);
}

void open_journal() {
    journal_message = nullptr;
    if (!journaling) return;
    JournalState* j = current_journal();
    if (!j) return;
    const int i = index_of(j);
    if (j->journal_fd >= 0) close_fd(j->journal_fd);
    forget_extra(i);
    j->replay_count = 0;
    if (j->journal_name[0] == '\0') {
        journal_notice("Could not open journal file");
        return;
    }
    for (int k = 0; k < 4; ++k) {
        if (k == i || journals[k].journal_fd < 0) continue;
        if (std::strcmp(journals[k].journal_name, j->journal_name) == 0) {
            journal_notice("Same journal file in two buffers, this buffer not journaled");
            return;
        }
    }
    // The text the keys will apply to, as it stands on disk.
    hash_file(j->file_name, j->text_hash, j->text_size);

    int fd = -1, temp_fd = -1;
    Header h, th;
    std::string temp = temp_name_of(*j);
    Found found = examine(j->journal_name, *j, fd, h);
    if (found == Found::locked || found == Found::not_trusted || found == Found::other_file) {
        journal_notice(found == Found::locked ? LOCKED : found == Found::other_file ? OTHER_FILE : NOT_TRUSTED);
        return;
    }
    // A save cut off between putting the new text in place and putting its
    // journal in place leaves the journal of the new text at the temporary
    // name: the one that matches the text on disk is the one to replay.
    Found temp_found = examine(temp.c_str(), *j, temp_fd, th);
    if (temp_found == Found::usable && th.keys_at > 0 && found != Found::usable) {
        if (::rename(temp.c_str(), j->journal_name) == 0) {
            close_fd(fd);
            fd = temp_fd;
            temp_fd = -1;
            h = th;
            found = Found::usable;
            sync_directory_of(j->journal_name);
        }
    } else if (temp_found == Found::usable || temp_found == Found::other_text) {
        // Ours, unlocked and of no use: the leftover of a save.
        ::unlink(temp.c_str());
    }
    close_fd(temp_fd);

    if (found == Found::other_text) {
        close_fd(fd);
        journal_notice(OTHER_TEXT);
        return;
    }
    if (found == Found::usable) {
        j->journal_fd = fd;
        if (h.keys_at == 0) {
            // An empty file: it gets its header now.
            std::string hb = header_bytes(j->file_name, j->text_hash, j->text_size);
            if (!write_all(fd, hb.data(), hb.size())) {
                close_fd(j->journal_fd);
                journal_notice("Could not open journal file");
            }
            return;
        }
        seek_replay(extras[i], h.keys_at);
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_size > h.keys_at) j->replay_count = 1;
        return;
    }
    if (!create_journal(*j)) journal_notice("Could not open journal file");
}

void journal_save_prepare(const char* path, uint64_t hash, uint64_t size) {
    JournalState* j = current_journal();
    if (!j || j->journal_fd < 0 || !path) return;
    Extra& x = extras[index_of(j)];
    if (x.saving) journal_save_abort();
    // A save under another name leaves the keys applying to this file's
    // text as it was loaded: the journal goes on.
    if (absolute_name(path) != j->file_name) return;
    x.saving = true;
    x.reset_failed = false;
    x.temp_hash = hash;
    x.temp_size = size;
    std::string temp = temp_name_of(*j);
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(temp.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST && attempt == 0) {
            // A leftover of an earlier save: removed when it is ours and idle.
            int old_fd;
            Header oh;
            Found f = examine(temp.c_str(), *j, old_fd, oh);
            if (f == Found::usable || f == Found::other_text) ::unlink(temp.c_str());
            close_fd(old_fd);
        }
    }
    if (fd < 0) {
        x.reset_failed = true;
        return;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::string hb = header_bytes(j->file_name, hash, size);
    bool ok = write_all(fd, hb.data(), hb.size()) && write_state_record(fd, true);
    off_t keys_at = static_cast<off_t>(hb.size());
    if (ok && j->replay_count != 0) {
        // The keys still to be replayed go on from the new text, copied in
        // bulk: they are in the new journal before the old one goes.
        struct stat st;
        ok = ::fstat(fd, &st) == 0;
        keys_at = st.st_size;
        off_t from = next_offset(x);
        unsigned char block[64 * 1024];
        for (;;) {
            ssize_t r = ::pread(j->journal_fd, block, sizeof block, from);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            if (!(ok = write_all(fd, block, static_cast<std::size_t>(r)))) break;
            from += r;
        }
    }
    if (ok) save_phase("journal-new-written");
    if (ok && ::fsync(fd) != 0) ok = false;
    if (!ok) {
        ::close(fd);
        ::unlink(temp.c_str());
        x.reset_failed = true;
        return;
    }
    x.temp_fd = fd;
    x.temp_keys_at = keys_at;
}

void journal_save_commit() {
    JournalState* j = current_journal();
    if (!j) return;
    const int i = index_of(j);
    Extra& x = extras[i];
    if (!x.saving) return;
    x.saving = false;
    bool renamed = false;
    if (!x.reset_failed && x.temp_fd >= 0) {
        renamed = ::rename(temp_name_of(*j).c_str(), j->journal_name) == 0;
        if (!renamed) ::unlink(temp_name_of(*j).c_str());
    }
    if (!renamed) {
        // The old journal no longer fits the text on disk and no new one
        // could be put in its place: the buffer goes on without one, and no
        // journal is ever replayed twice.
        ::unlink(j->journal_name);
        close_fd(j->journal_fd);
        forget_extra(i);
        j->replay_count = 0;
        notice = RESET_FAILED;
        journal_notice(RESET_FAILED);
        return;
    }
    save_phase("journal-renamed");
    sync_directory_of(j->journal_name);
    close_fd(j->journal_fd);
    j->journal_fd = x.temp_fd;
    x.temp_fd = -1;
    j->text_hash = x.temp_hash;
    j->text_size = x.temp_size;
    bool was_failing = x.write_failing || x.broken;
    x.held_len = 0;
    x.write_failing = x.broken = false;
    if (was_failing) notice = WRITE_WORKS;
    if (j->replay_count != 0) {
        seek_replay(x, x.temp_keys_at);
    } else {
        x.state_pending = true;
        x.pad_changes = pad().changes;
        x.slot_tables.clear();
        put_slot_tables(x.slot_tables);
    }
    save_phase("journal-committed");
}

void journal_save_abort() {
    JournalState* j = current_journal();
    if (!j) return;
    Extra& x = extras[index_of(j)];
    if (!x.saving) return;
    x.saving = false;
    if (x.temp_fd >= 0) {
        ::unlink(temp_name_of(*j).c_str());
        close_fd(x.temp_fd);
    }
}

void journal_key_boundary() {
    interrupted = false;
    if (notice) {
        show_message(notice);
        notice = nullptr;
    }
    JournalState* j = current_journal();
    for (int i = 0; i < 4; ++i) {
        Extra& x = extras[i];
        if (!x.state_pending) continue;
        x.state_pending = false;
        JournalState& ji = journals[i];
        if (&ji != j || ji.journal_fd < 0 || x.broken || x.held_len > 0 || ji.replay_count != 0) continue;
        // The command that saved has ended: the state it left is the one
        // the next keys act in.  PAD is written again only when its text
        // or its slots changed since the save wrote them (a search string
        // of the same length changes neither PAD's length nor a slot).
        struct stat st;
        if (::fstat(ji.journal_fd, &st) != 0) continue;
        std::string tables;
        put_slot_tables(tables);
        const bool pad_changed = pad().changes != x.pad_changes || tables != x.slot_tables;
        if (!write_state_record(ji.journal_fd, pad_changed)) {
            // A record cut short would be read as garbage: take it back.
            if (::ftruncate(ji.journal_fd, st.st_size) != 0) x.broken = true;
            write_failed_now(x);
        }
    }
}

int read_key_byte() {
    JournalState* j = current_journal();
    elements_since_byte = 0;
    if (j && j->replay_count != 0) {
        Extra& x = extras[index_of(j)];
        for (;;) {
            int c = next_byte(*j, x);
            if (c < 0) break;
            if (c != RECORD) {
                if (j->replay_count++ == 1) show_message("Recovering");
                return c;
            }
            int kind = next_byte(*j, x);
            if (kind == STATE_RECORD) {
                uint64_t length;
                if (!read_u64(*j, x, length)) break;
                apply_state_record(*j, x, length);
                if (j->replay_count++ == 1) show_message("Recovering");
            } else if (kind == INTERRUPT_RECORD) {
                // An interrupt that the replay did not meet where it was
                // recorded: passed over.
                uint64_t count;
                if (!read_u64(*j, x, count)) break;
            } else if (kind < 0) {
                break;
            }
        }
        if (j->replay_count > 1) show_message("Recovery completed");
        j->replay_count = 0;
    }

    show_cursor_and_flush();
    int b;
    do {
        b = console_read_byte();
    } while (b == 0);

    if (j && j->journal_fd >= 0) {
        unsigned char c = static_cast<unsigned char>(b);
        append_bytes(*j, &c, 1);
        if (++flush_counter >= FLUSH_EVERY) {
            flush_counter = 0;
            // Every journal, not only this one, so that no journal ever
            // holds more than 128 bytes that a power failure could take.
            sync_all_journals();
        }
    }
    return b;
}

int read_sequence_byte() {
    JournalState* j = current_journal();
    if (j && j->replay_count != 0) {
        Extra& x = extras[index_of(j)];
        off_t at = next_offset(x);
        // Only records are left, or nothing: the sequence ends with the journal.
        bool key_left = false;
        for (;;) {
            int c = next_byte(*j, x);
            if (c < 0) break;
            if (c != RECORD) {
                key_left = true;
                break;
            }
            int kind = next_byte(*j, x);
            uint64_t length = 0;
            if (kind < 0 || !read_u64(*j, x, length)) break;
            if (kind == STATE_RECORD) seek_replay(x, next_offset(x) + static_cast<off_t>(length));
        }
        seek_replay(x, at);
        if (!key_left) {
            if (j->replay_count > 1) show_message("Recovery completed");
            j->replay_count = 0;
            return -1;
        }
    }
    return read_key_byte();
}

bool command_interrupted() {
    if (interrupted) return true;
    ++elements_since_byte;
    JournalState* j = current_journal();
    if (j && j->replay_count != 0) {
        Extra& x = extras[index_of(j)];
        off_t at = next_offset(x);
        int c = next_byte(*j, x);
        if (c >= 0) {
            uint64_t count = 0;
            if (c == RECORD && next_byte(*j, x) == INTERRUPT_RECORD && read_u64(*j, x, count) &&
                count == static_cast<uint64_t>(elements_since_byte)) {
                interrupted = true;
            } else {
                seek_replay(x, at);
                return false;
            }
        } else {
            seek_replay(x, at);
        }
    }
    if (!interrupted) {
        // Live, or a replay that has run out of journal inside a string:
        // the keyboard is asked every few elements.
        if (++poll_tick % POLL_EVERY != 0 || !keyboard_interrupt_typed()) return false;
        interrupted = true;
        if (j && j->journal_fd >= 0) {
            std::string rec;
            rec += static_cast<char>(RECORD);
            rec += static_cast<char>(INTERRUPT_RECORD);
            put_u64(rec, static_cast<uint64_t>(elements_since_byte));
            append_bytes(*j, reinterpret_cast<const unsigned char*>(rec.data()), rec.size());
            if (j->replay_count != 0) {
                Extra& x = extras[index_of(j)];
                seek_replay(x, next_offset(x) + static_cast<off_t>(rec.size()));
            }
        }
    }
    // The string stops, and so does a learned sequence being replayed.
    executing = 0;
    replays_to_do = 0;
    show_error("Interrupted");
    return true;
}

void close_all_journals(bool remove) {
    for (int i = 0; i < 4; ++i) {
        JournalState& j = journals[i];
        Extra& x = extras[i];
        if (x.temp_fd >= 0) {
            ::close(x.temp_fd);
            x.temp_fd = -1;
            if (remove) ::unlink(temp_name_of(j).c_str());
        }
        if (j.journal_fd >= 0) {
            if (!remove) ::fsync(j.journal_fd);
            if (remove) ::unlink(j.journal_name);
            ::close(j.journal_fd);
        }
        j.journal_fd = -1;
        j.replay_count = 0;
    }
}

void sync_all_journals() {
    for (auto& j : journals)
        if (j.journal_fd >= 0) ::fsync(j.journal_fd);
}

void reset_journal_state() {
    for (int i = 0; i < 4; ++i) {
        if (journals[i].journal_fd >= 0) ::close(journals[i].journal_fd);
        journals[i] = JournalState{};
        forget_extra(i);
    }
    flush_counter = 0;
    journal_message = nullptr;
    notice = nullptr;
    interrupted = false;
    elements_since_byte = 0;
    poll_tick = 0;
}
