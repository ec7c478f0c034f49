// Seeded random keys through the whole editor, with the shipped key layout,
// over texts of several kinds.  After every key the text, the cursor, PAD and
// the screen (read through a real terminal emulator) must agree with what
// the text itself says.  Each run goes in a child process, so that a crash,
// a sanitizer report or a hang is caught like a failed check; a failure is
// then cut down to the fewest keys and the shortest text that still show it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "control/buffers.h"
#include "control/control.h"
#include "control/mainloop.h"
#include "command/executor.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/learn.h"
#include "edit/typing.h"
#include "keys/keyboard.h"
#include "keys/keytable.h"
#include "store/pad.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

constexpr int KEY_SECONDS = 30;          // one key taking longer is a hang
constexpr int MAX_ITERATIONS = 20000;    // main-loop passes for one key (replays)
constexpr int MAX_PROMPT_READS = 300;    // keys one key may ask of the user

// ---------------------------------------------------------------- keys

struct Key {
    std::string bytes;     // what the keyboard sends
    std::string answers;   // what the user types when the key asks for more
};

const char* const F1 = "\x1bOP";

// The keys of the shipped layout that are safe without a user: not the ones
// that leave, save, open, print, insert or run files or programs.
const char* const FUNCTION_KEYS[] = {
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD",
    "\x1b[5~", "\x1b[6~", "\x1b[1~", "\x1b[4~", "\x1b[2~", "\x1b[3~",
    "\x1bOp", "\x1bOq", "\x1bOr", "\x1bOs", "\x1bOt", "\x1bOu", "\x1bOv", "\x1bOw",
    "\x1bOx", "\x1bOy", "\x1bOl", "\x1bOm", "\x1bOn", "\x1bOM",
    "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[17~", "\x1b[20~", "\x1b[21~", "\x1b[23~",
    "\x1b[10~", "\x1b[26~",   // unbound: "Unprogrammed Key"
};
// After F1: the same, since F1 F7, F1 F8 and F1 F12 are not among them.
const char* const PREFIXED_LETTERS = "abcdfhijklmnortuvwyzABCDFHIJKLMNORTUVWYZ'-+: ,/";
// Ctrl-A .. Ctrl-_ without Tab and Return (drawn on their own), Ctrl-O
// (open), Ctrl-Q (quit), Ctrl-S (save) and ESC (it would swallow the key
// after it).  Ctrl-@ never arrives: the reader skips NUL bytes.
const char* const CONTROL_KEYS = "\x01\x02\x03\x04\x05\x06\x07\x08\x0a\x0b\x0c\x0e\x10\x12\x14"
                                 "\x15\x16\x17\x18\x19\x1a\x1c\x1d\x1e\x1f";

// Answers to text and key prompts; each is followed by Return.  Digits for
// buffers, marks, lines and character codes; short texts to find and
// replace; command strings for the "Command:" prompts; a little editing of
// the answer itself.
const char* const ANSWERS[] = {
    "0", "1", "2", "3", "4", "7", "10", "11", "12", "255", "300", "e", "the", "xyz", " ",
    "a\x7f" "b", "ab\x1b[Dc", "q\x1b[D\x1b[C", "\t", ":WD", ":WC", ":RF", ":UPD", "3:WI",
    ":I/ab/", "2:D@W", ":CE", ":TF@PAR", ":CL", ":TAD", ":EAP@W", ":GAP@L", ":OM/hi/",
};

std::string random_key(std::mt19937& rng) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::string k;
    int r = pick(1000);
    if (r < 400) {
        static const char* const common = "etaoinshrdlu     ....,,\n";
        k = pick(3) ? std::string(1, common[pick(24)]) : std::string(1, char(32 + pick(95)));
        if (k == "\n") k = "\r";
    } else if (r < 430) {
        k = std::string(1, char(161 + pick(95)));
    } else if (r < 500) {
        k = "\r";
    } else if (r < 530) {
        k = "\t";
    } else if (r < 590) {
        k = "\x7f";
    } else if (r < 760) {
        k = FUNCTION_KEYS[pick(14)];   // cursor and editing keys, most often
    } else if (r < 840) {
        k = FUNCTION_KEYS[14 + pick(int(std::size(FUNCTION_KEYS)) - 14)];
    } else if (r < 900) {
        k = std::string(F1) + PREFIXED_LETTERS[pick(int(std::char_traits<char>::length(PREFIXED_LETTERS)))];
    } else if (r < 940) {
        k = std::string(F1) + FUNCTION_KEYS[pick(int(std::size(FUNCTION_KEYS)))];
    } else if (r < 975) {
        k = CONTROL_KEYS[pick(int(std::char_traits<char>::length(CONTROL_KEYS)))];
    } else if (r < 985) {
        k = "\x1b\x1b";
    } else {
        int b = 1 + pick(255);
        if (b == 0x0f || b == 0x11 || b == 0x13) b = '#';
        k = std::string(1, char(b));
    }
    return k;
}

std::vector<Key> random_keys(unsigned seed, int n) {
    std::mt19937 rng(seed);
    std::vector<Key> keys;
    for (int i = 0; i < n; ++i) {
        Key k;
        // Now and then a repeat count: F1 and digits, before any other key.
        if (std::uniform_int_distribution<int>(0, 24)(rng) == 0) {
            k.bytes = F1 + std::to_string(std::uniform_int_distribution<int>(0, 15)(rng));
            if (rng() % 4 == 0) k.bytes += "\x7f";
        }
        k.bytes += random_key(rng);
        // Now and then keys typed ahead, so that the editor finds them
        // waiting: printable and moving keys only, none that asks for more.
        if (std::uniform_int_distribution<int>(0, 19)(rng) == 0) {
            static const char* const ahead[] = {"a", "b", " ", ".", "\r", "\t", "\x7f", "\x0c",
                                                "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[2~",
                                                "\x1b[3~", "\x1b[6~", "\x1bOP\x1bOQ", "\x1bOP\x1b[17~"};
            for (int n = 1 + int(rng() % 4); n > 0; --n) k.bytes += ahead[rng() % std::size(ahead)];
        }
        if (rng() % 2) k.answers = ANSWERS[rng() % std::size(ANSWERS)];
        // The buffer keys go back to MAIN1 more often than elsewhere, so
        // that most keys work on the text given.
        const std::string& b = k.bytes;
        if ((b.ends_with("\x1b[17~") && !b.ends_with("OP\x1b[17~")) || b.ends_with("OPw") || b.ends_with("OPW"))
            k.answers = rng() % 3 ? "0" : std::to_string(rng() % 5);
        k.answers += "\r";
        keys.push_back(k);
    }
    return keys;
}

// A key as a person would name it, for the reports.
std::string key_name(const std::string& bytes) {
    static const std::pair<const char*, const char*> names[] = {
        {"\x1bOP", "F1 "}, {"\x1b[A", "Up"}, {"\x1b[B", "Down"}, {"\x1b[C", "Right"},
        {"\x1b[D", "Left"}, {"\x1bOA", "Up"}, {"\x1bOB", "Down"}, {"\x1bOC", "Right"},
        {"\x1bOD", "Left"}, {"\x1b[5~", "PgUp"}, {"\x1b[6~", "PgDn"}, {"\x1b[1~", "Home"},
        {"\x1b[4~", "End"}, {"\x1b[2~", "Ins"}, {"\x1b[3~", "Del"}, {"\x1bOM", "KPEnter"},
        {"\x1bOl", "KP,"}, {"\x1bOm", "KP-"}, {"\x1bOn", "KP."}, {"\x1bOQ", "F2"},
        {"\x1bOR", "F3"}, {"\x1bOS", "F4"}, {"\x1b[17~", "F6"}, {"\x1b[20~", "F9"},
        {"\x1b[21~", "F10"}, {"\x1b[23~", "F11"}, {"\x1b[10~", "Fn0"}, {"\x1b[26~", "Fn14"},
        {"\x1b\x1b", "Esc Esc"}, {"\r", "Ret"}, {"\t", "Tab"}, {"\x7f", "BS"}, {" ", "Space"},
    };
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        if (!out.empty() && out.back() != ' ') out += ' ';
        bool named = false;
        for (const auto& [seq, name] : names) {
            const std::string s = seq;
            if (bytes.compare(i, s.size(), s) == 0) {
                out += name;
                i += s.size();
                named = true;
                break;
            }
        }
        if (named) continue;
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (bytes.compare(i, 2, "\x1bO") == 0 && i + 2 < bytes.size() && bytes[i + 2] >= 'p' &&
            bytes[i + 2] <= 'y') {
            out += "KP" + std::string(1, char('0' + bytes[i + 2] - 'p'));
            i += 3;
            continue;
        }
        if (c < 32) {
            out += "^" + std::string(1, char(c + 64));
        } else if (c > 32 && c < 127) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
        ++i;
    }
    return out;
}

std::string escaped(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\' && c != '"') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// ---------------------------------------------------------------- texts

struct TextKind {
    const char* name;
    bool utf8;       // the terminal's locale
    unsigned seed;   // of the keys
};

std::string make_text(const std::string& kind) {
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    static const char* const words[] = {"the", "editor", "keeps", "a", "window", "over",
                                        "pages", "of", "text", "and", "moves", "it"};
    auto sentence = [&] {
        std::string s;
        for (int w = 0, n = 3 + pick(8); w < n; ++w) s += std::string(w ? " " : "") + words[pick(12)];
        return s + ". ";
    };
    std::string t;
    if (kind == "empty") return t;
    if (kind == "small")
        return "The quick brown fox.\nJumps over\tthe lazy dog. Again!\n\nA new paragraph here.\n";
    if (kind == "pages") {
        for (int line = 0; line < 260; ++line) t += line % 9 == 8 ? "\n" : sentence() + "\n";
    } else if (kind == "long_lines") {
        for (int line = 0; line < 30; ++line) {
            std::string s;
            for (int n = pick(500); int(s.size()) < n;) s += pick(9) ? sentence() : "\t";
            t += s + "\n";
        }
    } else if (kind == "controls") {
        for (int line = 0; line < 40; ++line) {
            for (int i = 0, n = pick(40); i < n; ++i) {
                int c = pick(4) ? 'a' + pick(26) : pick(3) ? 1 + pick(31) : 127;
                if (c == '\n') c = '\r';
                t += char(c);
            }
            t += "\n";
        }
    } else if (kind == "form_feeds") {
        for (int line = 0; line < 90; ++line) {
            t += pick(6) ? sentence() : "";
            t += pick(8) ? "" : "\f";
            t += line % 7 == 6 ? "\f\n" : "\n";
        }
    } else if (kind == "latin1") {
        for (int line = 0; line < 60; ++line) {
            for (int i = 0, n = pick(60); i < n; ++i) t += pick(2) ? char('a' + pick(26)) : char(128 + pick(128));
            t += "\n";
        }
    }
    return t;
}

// ---------------------------------------------------------------- display, as the text says

// The columns character c takes at display column col.
std::string shown_form(unsigned char c, int col) {
    static const char* const names[32] = {
        "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
        "<BS>",  "<HT>",  "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",
        "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
        "<CAN>", "<EM>",  "<SUB>", "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>"};
    if (c == '\t') {
        int next = (col - 1) / 8 * 8 + 9;
        if (col <= 132) next = std::min(next, 132);
        return std::string(std::max(0, next - col), ' ');
    }
    if (c < 32) return names[c];
    if (c == 127) return "<DEL>";
    if ((c >= 128 && c <= 160) || c == 255) return "<" + std::to_string(c) + ">";
    return std::string(1, char(c));
}

// The display form of a stretch of one line, from column 1.
std::string shown_line(const std::string& line) {
    std::string s;
    for (unsigned char c : line) s += shown_form(c, int(s.size()) + 1);
    return s;
}

// ---------------------------------------------------------------- one run, in a child process

struct Progress {   // shared with the parent, so that it survives a crash
    int key_index;
    int keys_done;
};

// What a run sent to the terminal, kept by the child for the byte-identity
// checks: a line per key with a hash of its bytes, and the final text's, in
// digest_fd; every byte and the final text themselves in raw_fd.  -1: none.
struct Recording {
    int digest_fd = -1;
    int raw_fd = -1;
    std::string key_bytes;   // of the key being pressed
} recording;

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

void record_write(int fd, const std::string& s) {
    for (std::size_t done = 0; done < s.size();) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n <= 0) _exit(3);
        done += std::size_t(n);
    }
}

void record_key(int index, const std::string& bytes) {
    if (recording.digest_fd >= 0) {
        char line[64];
        std::snprintf(line, sizeof line, "%d %016llx %zu ", index, (unsigned long long)fnv1a(bytes), bytes.size());
        record_write(recording.digest_fd, line + escaped(recording.key_bytes) + "\n");
    }
    if (recording.raw_fd >= 0) record_write(recording.raw_fd, bytes);
}

class EditorFuzz : public EditorTest {
protected:
    struct Outcome {
        std::string kind;     // "" when every check held
        std::string detail;
        int key_index = -1;   // the key at which it went wrong
        int keys_done = 0;
    };

    // Runs the keys over the text in a child; quiet: the child's standard
    // error goes nowhere (sanitizer reports of reduction trials).
    Outcome run_trial(const std::string& text, bool utf8, const std::vector<Key>& keys, bool quiet);

    // The fewest keys, and then the shortest text, that show the same fault.
    void reduce(std::string& text, bool utf8, std::vector<Key>& keys, const std::string& kind);

    // Start-up in a directory of its own; "" when it went well.
    std::string start_editor(const std::string& text, bool utf8);
    // One key through the main loop, checked after every pass; "" when
    // every check held, else what failed and how.
    std::string press(const Key& key, int index, Screen& screen);
    std::string check(Screen& screen, bool at_rest);

private:
    [[noreturn]] void run_child(const std::string& text, bool utf8, const std::vector<Key>& keys,
                                Progress* progress, int report_fd);
};

// The scripted user: the answers of the key being pressed, then Return,
// "n" and a blank in turn, which end every prompt, question and help.
struct Answering {
    std::string script;
    std::size_t at = 0;
    int reads = 0;
    int report_fd = -1;
    int key_index = 0;
} user;

[[noreturn]] void child_fail(int fd, int key_index, const std::string& kind, const std::string& detail) {
    std::string msg = std::to_string(key_index) + "\n" + kind + "\n" + detail;
    if (write(fd, msg.data(), msg.size()) < 0) _exit(3);
    _exit(2);
}

int answer_prompt() {
    if (++user.reads > MAX_PROMPT_READS)
        child_fail(user.report_fd, user.key_index, "keeps waiting for keys",
                   "Return, n and a blank did not end what the key started");
    if (user.at < user.script.size()) return static_cast<unsigned char>(user.script[user.at++]);
    static const char fallback[] = {'\r', 'n', ' '};
    return fallback[(user.reads - 1) % 3];
}

std::string EditorFuzz::check(Screen& screen, bool at_rest) {
    TextBuffer& b = *current_buffer;
    const std::string t = text();
    char buf[200];
    if (int32_t(t.size()) != b.length)
        return "text length\nread back " + std::to_string(t.size()) + ", length " + std::to_string(b.length);
    if (cursor < 1 || cursor > b.length + 1)
        return "cursor outside the text\ncursor " + std::to_string(cursor) + ", length " + std::to_string(b.length);
    if (com().length != 0) return "COM not emptied\n" + text_of(com());
    if (write_row != cursor_row)
        return "write position off the cursor row\nwrite_row " + std::to_string(write_row) +
               ", cursor_row " + std::to_string(cursor_row);

    const std::size_t at = std::size_t(cursor - 1);
    const int32_t line = 1 + int32_t(std::count(t.begin(), t.begin() + long(at), '\n'));
    if (cursor_line != line)
        return "cursor line\ncursor_line " + std::to_string(cursor_line) + ", text says " + std::to_string(line);
    const std::size_t line_start = at == 0 ? 0 : t.rfind('\n', at - 1) == std::string::npos ? 0 : t.rfind('\n', at - 1) + 1;
    const int column = int(shown_line(t.substr(line_start, at - line_start)).size()) + 1;
    if (cursor_column != column)
        return "cursor column\ncursor_column " + std::to_string(cursor_column) + ", text says " +
               std::to_string(column) + " at position " + std::to_string(cursor);

    // PAD: every set slot inside it, and the slots' texts make up all of it.
    std::vector<std::pair<TextPos, int32_t>> texts;
    auto slot_ok = [&](const PadSlot& s, const char* table, int i) -> std::string {
        if (s.start == 0) return "";
        if (s.start < 1 || s.length < 0 || s.start + s.length - 1 > pad().length) {
            std::snprintf(buf, sizeof buf, "%s slot %d at %d length %d, PAD length %d", table, i,
                          int(s.start), int(s.length), int(pad().length));
            return buf;
        }
        if (s.length > 0) texts.push_back({s.start, s.length});
        return "";
    };
    std::string bad;
    for (int i = 0; i < TEXT_SLOT_COUNT && bad.empty(); ++i) bad = slot_ok(text_slots[i], "text", i);
    for (int i = 0; i < 128 && bad.empty(); ++i) bad = slot_ok(key_table_plain[i], "key A", i);
    for (int i = 0; i < 49 && bad.empty(); ++i) bad = slot_ok(key_table_function[i], "key F", i);
    for (int i = 0; i < 128 && bad.empty(); ++i) bad = slot_ok(key_table_prefixed[i], "key GA", i);
    for (int i = 0; i < 49 && bad.empty(); ++i) bad = slot_ok(key_table_prefixed_function[i], "key GF", i);
    if (!bad.empty()) return "PAD slot outside PAD\n" + bad;
    std::sort(texts.begin(), texts.end());
    int64_t covered = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        covered += texts[i].second;
        if (i + 1 < texts.size() && texts[i].first + texts[i].second > texts[i + 1].first)
            return "PAD slots overlap\nat " + std::to_string(texts[i + 1].first);
    }
    if (covered != pad().length)
        return "PAD holds more than its slots\nslots " + std::to_string(covered) + ", PAD length " +
               std::to_string(pad().length);

    // The select point and the marks; entries 11 and 12 are the fill
    // commands' own, set afresh before every use and left as they are when
    // a buffer is emptied.
    for (int m = 0; m < 4; ++m)
        for (int i = 0; i <= 10; ++i)
            if (tracked_positions[m][i] < 0 || tracked_positions[m][i] > buffers[m].length + 1)
                return "tracked position outside its buffer\nbuffer " + std::to_string(m) + " entry " +
                       std::to_string(i) + " at " + std::to_string(tracked_positions[m][i]) +
                       ", length " + std::to_string(buffers[m].length);
    for (int m = 0; m < 4; ++m) {
        const MainBuffer& e = main_buffers[m];
        if (m == current_main || e.column == 0) continue;
        if (e.cursor < 1 || e.cursor > buffers[m].length + 1)
            return "saved cursor outside its buffer\nbuffer " + std::to_string(m);
        std::string other = text_of(buffers[m]);
        if (e.cursor_line != 1 + std::count(other.begin(), other.begin() + (e.cursor - 1), '\n'))
            return "saved cursor line\nbuffer " + std::to_string(m);
    }

    // The screen: the cursor row shows the cursor's line.
    const std::size_t line_end = std::min(t.find('\n', at), t.size());
    std::string want = shown_line(t.substr(line_start, line_end - line_start));
    const int width = screen_width;
    // A line that goes on past the edge shows its '>' in the last column.
    int compared = width;
    if (int(want.size()) > width) want = want.substr(0, std::size_t(width - 1)) + ">";
    want.resize(std::size_t(compared), ' ');
    if (screen.text(cursor_row, 1, compared) != want)
        return "cursor row\nwant |" + escaped(want) + "|\nshown|" + escaped(screen.text(cursor_row, 1, compared)) +
               "|\n" + screen.dump();
    if (!at_rest) return "";

    // Waiting for a key: the status line and the terminal's cursor.
    auto field = [&](int row, int c1, int c2) {
        std::string s = screen.text(row, c1, c2);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    // The mode line.
    std::string mode = current_direction == 1 ? " Forward" : " Reverse";
    mode.resize(10, ' ');
    mode += replace_mode ? "Replace" : "Insert";
    if (executing || learning) {
        mode.resize(19, ' ');
        mode += executing ? "Executing" : "Learning";
    }
    if (screen.row(23) != mode) return "mode line\nwant |" + mode + "|\nshown|" + screen.row(23) + "|";
    std::snprintf(buf, sizeof buf, "%s|%d|%d|%d", modified[current_main] ? "*" : "", int(cursor_column),
                  int(cursor_line), int(current_main));
    std::string status = field(1, 1, 1) + "|" + field(1, 49, 54) + "|" + field(1, 60, 69) + "|" + field(1, 77, 77);
    if (status != buf)
        return "status line\nwant " + std::string(buf) + "\nshown " + status + "\n" + screen.dump();
    if (screen.cursor_row() != cursor_row || screen.cursor_col() != std::min<int>(cursor_column, width)) {
        std::snprintf(buf, sizeof buf, "terminal cursor at %d,%d, editor's at %d,%d", screen.cursor_row(),
                      screen.cursor_col(), int(cursor_row), int(cursor_column));
        return "terminal cursor\n" + std::string(buf);
    }
    return "";
}

std::string EditorFuzz::start_editor(const std::string& text, bool utf8) {
    // A directory of its own: the editor's files (RL writes ruler files
    // there) and its work files.
    std::string own = dir + "/run-XXXXXX";
    if (!mkdtemp(own.data()) || chdir(own.c_str()) != 0) return "no directory";
    setenv("TMPDIR", own.c_str(), 1);
    std::filesystem::create_directory(own + "/lumo");
    for (const auto& f : std::filesystem::directory_iterator(LUMO_DATA_DIR))
        std::filesystem::copy_file(f.path(), own + "/lumo/" + f.path().filename().string());
    fake.env["LUMO"] = own + "/lumo/";
    fake.utf8 = utf8;
    fake.on_input_exhausted = answer_prompt;

    // Start-up, as the editor does it, without a file.
    term_setup();
    screen_reset();
    start_like_editor();
    draw_status();
    draw_ruler();
    set_text(text);
    read_ruler_file(0);
    draw_ruler();
    read_key_file(locate_editor_file("Lumokeys.Txt").c_str());
    redraw_lines(window_top, window_bottom);
    show_message(NOTICE_LINE);
    return error_flag ? "an error at start-up" : "";
}

std::string EditorFuzz::press(const Key& key, int index, Screen& screen) {
    user = Answering{key.answers, 0, 0, user.report_fd, index};
    fake.input = key.bytes;
    int iterations = 0;
    do {
        main_iteration();
        if (!running) return "editor ended\n";
        if (++iterations > MAX_ITERATIONS) return "replay never ends\nexecuting after many keys";
        const bool at_rest = !executing && !console_byte_waiting();
        if (at_rest) {
            // What the key reader does before it waits for the next key.
            update_status();
            show_cursor_and_flush();
        } else {
            term_flush();
        }
        const std::string out = fake.take_output();
        recording.key_bytes = key.bytes;
        if (recording.digest_fd >= 0 || recording.raw_fd >= 0) record_key(index, out);
        screen.feed(out);
        std::string why = check(screen, at_rest);
        if (!why.empty()) return why;
    } while (console_byte_waiting() || executing);
    return "";
}

void EditorFuzz::run_child(const std::string& text, bool utf8, const std::vector<Key>& keys,
                           Progress* progress, int report_fd) {
    user.report_fd = report_fd;
    std::string why = start_editor(text, utf8);
    if (!why.empty()) child_fail(report_fd, -1, "setup", why);
    Screen screen(24, MAX_COLUMNS, utf8);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        progress->key_index = int(i);
        alarm(KEY_SECONDS);
        why = press(keys[i], int(i), screen);
        if (!why.empty()) {
            std::size_t nl = why.find('\n');
            child_fail(report_fd, int(i), why.substr(0, nl), why.substr(nl + 1));
        }
        progress->keys_done = int(i) + 1;
    }
    alarm(0);
    if (recording.digest_fd >= 0 || recording.raw_fd >= 0) {
        const std::string t = this->text();
        char line[64];
        std::snprintf(line, sizeof line, "text %016llx %zu\n", (unsigned long long)fnv1a(t), t.size());
        if (recording.digest_fd >= 0) record_write(recording.digest_fd, line);
        if (recording.raw_fd >= 0) record_write(recording.raw_fd, "\n--- text ---\n" + t);
    }
    _exit(0);
}

EditorFuzz::Outcome EditorFuzz::run_trial(const std::string& text, bool utf8, const std::vector<Key>& keys,
                                          bool quiet) {
    auto* progress = static_cast<Progress*>(
        mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    Outcome out;
    if (progress == MAP_FAILED) {
        out.kind = "setup";
        return out;
    }
    *progress = Progress{-1, 0};
    int fds[2];
    if (pipe(fds) != 0) {
        out.kind = "setup";
        return out;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (quiet && !freopen("/dev/null", "w", stderr)) _exit(3);
        run_child(text, utf8, keys, progress, fds[1]);
    }
    close(fds[1]);
    std::string report;
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    out.key_index = progress->key_index;
    out.keys_done = progress->keys_done;
    munmap(progress, sizeof(Progress));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return out;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        std::size_t a = report.find('\n'), b = report.find('\n', a + 1);
        out.key_index = std::stoi(report.substr(0, a));
        out.kind = report.substr(a + 1, b - a - 1);
        out.detail = report.substr(b + 1);
    } else if (WIFSIGNALED(status)) {
        out.kind = WTERMSIG(status) == SIGALRM ? "hang" : "crash, signal " + std::to_string(WTERMSIG(status));
    } else {
        out.kind = "exit status " + std::to_string(WEXITSTATUS(status));   // a sanitizer, or an emergency end
    }
    return out;
}

void EditorFuzz::reduce(std::string& text, bool utf8, std::vector<Key>& keys, const std::string& kind) {
    int trials = 0;
    auto fails = [&](const std::string& t, const std::vector<Key>& k) {
        ++trials;
        return run_trial(t, utf8, k, true).kind == kind;
    };
    // Delta debugging over the keys: drop ever smaller chunks while the fault stays.
    auto reduce_keys = [&] {
        for (std::size_t chunk = std::max<std::size_t>(keys.size() / 2, 1); trials < 3000;) {
            bool dropped = false;
            for (std::size_t at = 0; at < keys.size() && trials < 3000;) {
                std::vector<Key> fewer(keys.begin(), keys.begin() + long(at));
                fewer.insert(fewer.end(), keys.begin() + long(std::min(keys.size(), at + chunk)), keys.end());
                if (!fewer.empty() && fails(text, fewer)) {
                    keys = fewer;
                    dropped = true;
                } else {
                    at += chunk;
                }
            }
            if (chunk == 1 && !dropped) break;
            if (!dropped) chunk = std::max<std::size_t>(chunk / 2, 1);
        }
    };
    reduce_keys();
    // The answers each key did not need.
    for (auto& k : keys) {
        std::string kept = k.answers;
        k.answers = "";
        if (!fails(text, keys)) k.answers = kept;
    }
    // The text: drop ever smaller pieces of it while the fault stays.
    for (std::size_t chunk = std::max<std::size_t>(text.size() / 2, 1); chunk > 0 && trials < 4000; chunk /= 2) {
        for (std::size_t at = 0; at < text.size() && trials < 4000;) {
            std::string shorter = text.substr(0, at) + text.substr(std::min(text.size(), at + chunk));
            if (fails(shorter, keys)) text = shorter;
            else at += chunk;
        }
    }
    reduce_keys();
}

const TextKind KINDS[] = {
    {"small", false, 101}, {"pages", false, 202}, {"long_lines", false, 303},
    {"controls", false, 404}, {"form_feeds", false, 505}, {"latin1", true, 606},
    {"empty", false, 707},
};
constexpr int KEYS_PER_SEED = 2500;
constexpr int SEEDS = 2;

class EditorFuzzOverText : public EditorFuzz, public ::testing::WithParamInterface<TextKind> {};

TEST_P(EditorFuzzOverText, EveryKeyKeepsTextCursorPadAndScreenInStep) {
    const TextKind& kind = GetParam();
    int tried = 0;
    // LUMO_FUZZ_SEEDS asks for a longer run than the suite's.
    const char* more = std::getenv("LUMO_FUZZ_SEEDS");
    const int seeds = more && std::atoi(more) > 0 ? std::atoi(more) : SEEDS;
    for (int s = 0; s < seeds; ++s) {
        const unsigned seed = kind.seed + unsigned(s);
        std::vector<Key> keys = random_keys(seed, KEYS_PER_SEED);
        std::string text = make_text(kind.name);
        // LUMO_RECORD_DIR keeps every byte sent to the terminal and the final
        // text of each seed, to compare two builds byte for byte.
        const char* record_dir = std::getenv("LUMO_RECORD_DIR");
        if (record_dir) {
            std::string name = std::string(record_dir) + "/" + kind.name + "-" + std::to_string(seed) + ".bytes";
            recording.raw_fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        Outcome o = run_trial(text, kind.utf8, keys, false);
        if (recording.raw_fd >= 0) close(recording.raw_fd);
        recording.raw_fd = -1;
        tried += o.keys_done;
        if (o.kind.empty()) continue;
        keys.resize(std::size_t(std::max(o.key_index, 0)) + 1);
        std::string first_detail = o.detail;
        reduce(text, kind.utf8, keys, o.kind);
        std::string names, bytes;
        for (const auto& k : keys) {
            names += " [" + key_name(k.bytes) + (k.answers.empty() ? "" : " answering \"" + escaped(k.answers) + "\"") + "]";
            bytes += " \"" + escaped(k.bytes) + "\"" + (k.answers.empty() ? "" : "/\"" + escaped(k.answers) + "\"");
        }
        ADD_FAILURE() << "seed " << seed << ", key " << o.key_index << ": " << o.kind << "\n"
                      << first_detail << "\nshortest: text \"" << escaped(text) << "\", keys" << names
                      << "\nas bytes (key/answers):" << bytes;
    }
    std::printf("[ fuzz     ] %s: %d keys tried\n", kind.name, tried);
}

// The same keys give the same terminal bytes and the same text: a few hundred
// keys per text kind against the digests kept in tests/golden.  A change that
// is meant to alter what reaches the terminal rewrites them with
// LUMO_GOLDEN_UPDATE=1, and the diff of the digests shows which keys it touched.
constexpr int GOLDEN_KEYS = 400;

TEST_P(EditorFuzzOverText, SameKeysGiveTheSameBytesAndText) {
    const TextKind& kind = GetParam();
    const std::string golden = std::string(LUMO_GOLDEN_DIR) + kind.name + ".digest";
    const std::string got = dir + "/digest";
    recording.digest_fd = open(got.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(recording.digest_fd, 0);
    Outcome o = run_trial(make_text(kind.name), kind.utf8, random_keys(kind.seed + 1000, GOLDEN_KEYS), false);
    close(recording.digest_fd);
    recording.digest_fd = -1;
    ASSERT_EQ(o.kind, "") << "key " << o.key_index << ": " << o.detail;
    const std::string actual = read_file("digest");
    ASSERT_NE(actual.find("\ntext "), std::string::npos) << "the run recorded no final text";
    const char* update = std::getenv("LUMO_GOLDEN_UPDATE");
    if (update && *update == '1') {
        std::FILE* f = std::fopen(golden.c_str(), "wb");
        ASSERT_NE(f, nullptr) << golden;
        std::fwrite(actual.data(), 1, actual.size(), f);
        std::fclose(f);
        return;
    }
    std::string expected;
    if (std::FILE* f = std::fopen(golden.c_str(), "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) expected.append(chunk, n);
        std::fclose(f);
    }
    ASSERT_FALSE(expected.empty()) << "no golden digests in " << golden << " (LUMO_GOLDEN_UPDATE=1 writes them)";
    if (actual == expected) return;
    // The first pass whose bytes differ, with the key that made it.
    std::size_t a = 0, e = 0;
    while (a < actual.size() && e < expected.size()) {
        std::size_t an = actual.find('\n', a), en = expected.find('\n', e);
        std::string al = actual.substr(a, an - a), el = expected.substr(e, en - e);
        if (al != el) {
            ADD_FAILURE() << kind.name << ": the terminal bytes or the text differ from " << golden
                          << "\nwant " << el << "\ngot  " << al;
            return;
        }
        a = an + 1;
        e = en + 1;
    }
    ADD_FAILURE() << kind.name << ": the run is longer or shorter than " << golden;
}

INSTANTIATE_TEST_SUITE_P(Texts, EditorFuzzOverText, ::testing::ValuesIn(KINDS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
