#include "keys/keytable.h"
#include "platform/file_access.h"
#include "platform/text_file.h"
#include <cstdio>
#include <cstring>
#include "command/answers.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "control/fatal.h"
#include "display/layout.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "files/loadsave.h"
#include "store/chars.h"
#include "store/text.h"

namespace {

// How a character of a text-prompt answer is echoed: control characters by
// name, everything else as itself.  The same width is used to move over it,
// so the echo and the answer's cursor never drift apart.
int echo_width(int c) {
    if (const char* name = control_name(c)) return static_cast<int>(std::strlen(name));
    return 1;
}

void echo_char(int c) {
    if (const char* name = control_name(c))
        put_screen_string(name);
    else
        put_screen_char(c);
}

// The next piece of a line: up to KEY_LINE_PIECE characters, ending
// early after a line feed.  Returns its length, 0 at the end.
int read_piece(TextFileReader& in, char* out) {
    int n = 0;
    while (n < KEY_LINE_PIECE) {
        int c = in.get();
        if (c == EOF) break;
        out[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return n;
}

int com_char() { return get_next_char(com()); }

void insert_com_text(const char* s, int n) {
    insert_chars(com(), reinterpret_cast<const unsigned char*>(s), static_cast<int16_t>(n));
}

// Deletes the prompt text after a "!" or "?" from COM up to its closing
// delimiter d, showing it on the message line.  False when COM ends first.
bool take_prompt_text(int d) {
    for (;;) {
        if (com_exhausted()) return false;
        int c = delete_char(com());
        if (c == d) return true;
        put_screen_char(c);
    }
}

// Redraws the answer from COM's position to end, erases the rest of the
// row, and puts COM's position and the write column back.
void redraw_answer_tail(TextPos end) {
    TextPos p = com().pos;
    const Column col = write_column;
    while (com().pos < end) echo_char(com_char());
    erase_row_end();
    seek(com(), p);
    write_column = col;
}

// Finds the next prompt of the token ("!" or "?") from COM's position, a
// doubled token standing for itself, and shows the prompt's text in bold on
// the message line with the write state saved in row, col and attr.
// Returns 1 for a prompt opened, 0 when there is none left, and -1 after
// reporting "Missing delimiter".  An opened prompt took removed characters
// out of COM from its position on, where the answer goes.
int open_prompt(int token, int16_t& row, Column& col, int16_t& attr, int32_t& removed) {
    while (find_char_forward(com(), token, com().length + 1)) {
        if (com_exhausted()) {
            show_error("Missing delimiter");
            return -1;
        }
        const int32_t length_before = com().length;
        int d = delete_char(com());
        if (d == token) {
            answer_text_replaced(com().pos, 1, 0);
            continue;
        }
        seek(com(), com().pos - 1);
        delete_char(com());
        save_write_state(&row, &col, &attr, screen_layout.message_row, 1, ATTR_BOLD);
        message_shown = 0;
        if (!take_prompt_text(d)) {
            restore_write_state(row, col, attr);
            show_error("Missing delimiter");
            return -1;
        }
        removed = length_before - com().length;
        return 1;
    }
    return 0;
}

// The prompt at position at, removed characters long, has become the answer
// that runs from there to COM's position.
void prompt_answered(TextPos at, int32_t removed) {
    const int32_t inserted = com().pos - at;
    answer_text_replaced(at, removed, inserted);
    add_answer(at, com().pos);
}

bool key_prompt_pass(TextPos start) {
    PromptHoldsCursor prompt;
    seek(com(), start);
    int16_t row, attr;
    Column col;
    int32_t removed = 0;
    for (int found; (found = open_prompt('!', row, col, attr, removed)) != 0;) {
        if (found < 0) return false;
        const TextPos at = com().pos;
        erase_row_end();
        KeyCode k = get_key();
        char specifier[8];
        write_key_specifier(k, specifier);
        insert_string(com(), specifier);
        prompt_answered(at, removed);
        restore_write_state(row, col, attr);
        message_shown = 1;
    }
    return true;
}

bool substitution_pass(TextPos start) {
    seek(com(), start);
    while (find_char_forward(com(), '%', com().length + 1)) {
        if (com_exhausted()) {
            show_error("Missing token");
            return false;
        }
        const TextPos at = com().pos - 1;
        const int32_t length_before = com().length;
        seek(com(), at);
        delete_char(com());
        int c = delete_char(com());
        const char* name = nullptr;
        if (current_main >= 0 && current_main < 4) name = file_bindings[current_main].output_name;
        if (c == '%') {
            insert_com_text("%", 1);
        } else if (c == 'F' || c == 'f') {
            if (name) insert_com_text(name, static_cast<int>(std::strlen(name)));
        } else if (c == 'N' || c == 'n') {
            if (name) {
                const char* dot = std::strchr(last_component(name), '.');
                int n = dot ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name));
                insert_com_text(name, n);
            }
        } else {
            show_error("Illegal token");
            return false;
        }
        answer_text_replaced(at, 2, com().length - length_before + 2);
    }
    return true;
}

// Reads the answer to a text prompt into COM at its position; false when
// the user cancelled it.
bool read_answer(int16_t row, int16_t col, int16_t attr) {
    TextPos answer_start = com().pos;
    TextPos answer_end = com().pos;
    for (;;) {
        KeyCode k = get_key();
        bool function = k.function_key_flag != 0;
        bool prefixed = k.prefix_flag != 0;
        int c = k.code;
        if ((!function && c == CR) || (function && !prefixed && (c == KEY_DO || c == KEY_KEYPAD_ENTER))) break;
        if (!function && c == CTRL_U) {
            restore_write_state(row, col, attr);
            show_error("Cancelled");
            return false;
        }
        if (!function && c == DEL) {
            if (com().pos > answer_start) {
                seek(com(), com().pos - 1);
                int gone = delete_char(com());
                --answer_end;
                int w = echo_width(gone);
                write_column -= w;
                for (int i = 0; i < w; ++i) put_screen_char(' ');
                write_column -= w;
            }
        } else if (function && !prefixed && c == KEY_LEFT) {
            if (com().pos > answer_start) {
                int back = get_prev_char(com());
                write_column -= echo_width(back);
            }
        } else if (function && !prefixed && c == KEY_RIGHT) {
            if (com().pos < answer_end)
                write_column += echo_width(com_char());
        } else if (function || prefixed) {
            KeyCode t = k;
            if (!function && t.code >= 'a' && t.code <= 'z') t.code = static_cast<int16_t>(t.code - 32);
            answer_end += insert_key_definition_text(t);
        } else {
            insert_char(com(), c);
            ++answer_end;
            echo_char(c);
        }
        if (com().pos != answer_end) redraw_answer_tail(answer_end);
    }
    seek(com(), answer_end);
    return true;
}

bool text_prompt_pass(TextPos start) {
    PromptHoldsCursor prompt;
    seek(com(), start);
    int16_t row, attr;
    Column col;
    int32_t removed = 0;
    for (int found; (found = open_prompt('?', row, col, attr, removed)) != 0;) {
        if (found < 0) return false;
        const TextPos at = com().pos;
        set_write_attr(0);
        erase_row_end();
        if (!read_answer(row, col, attr)) return false;
        prompt_answered(at, removed);
        restore_write_state(row, col, attr);
        message_shown = 1;
    }
    return true;
}

}  // namespace

PadSlot* key_definition_slot(const KeyCode& k) {
    const int function = k.function_key_flag ? 1 : 0;
    if (k.code < 0 || k.code >= key_table_size(function)) return nullptr;
    return &key_slot(k.prefix_flag ? 1 : 0, function, k.code);
}

void write_key_specifier(const KeyCode& k, char* out) {
    int code = k.code;
    if (!k.function_key_flag && code >= 'a' && code <= 'z') code -= 32;
    if (code < 0) code = 0;
    if (code > 999) code = 999;
    char* p = out;
    if (k.prefix_flag) *p++ = 'G';
    *p++ = k.function_key_flag ? 'F' : 'A';
    *p++ = static_cast<char>('0' + code / 100);
    *p++ = static_cast<char>('0' + code / 10 % 10);
    *p++ = static_cast<char>('0' + code % 10);
    *p = 0;
}

int read_key_specifier(KeyCode& k) {
    k = KeyCode{};
    if (com_exhausted()) {
        show_error("Incomplete command");
        return 0;
    }
    int c = com_char();
    if (c == 'G') {
        k.prefix_flag = 1;
        if (com_exhausted()) {
            show_error("Incomplete command");
            return 0;
        }
        c = com_char();
    }
    if (c == 'F')
        k.function_key_flag = 1;
    else if (c != 'A') {
        show_error("Command syntax error");
        return 0;
    }
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (com_exhausted()) {
            show_error("Incomplete command");
            return 0;
        }
        c = com_char();
        if (c < '0' || c > '9') {
            show_error("Command syntax error");
            return 0;
        }
        n = n * 10 + (c - '0');
    }
    if (n >= key_table_size(k.function_key_flag ? 1 : 0)) {
        show_error("Bad key number");
        return 0;
    }
    k.code = static_cast<int16_t>(n);
    return 1;
}

void read_key_file(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) fatal_error("Could not open key definition file");
    TextFileReader reader(f);
    char line[KEY_LINE_PIECE + 1];
    for (;;) {
        int n = read_piece(reader, line);
        if (n == 0) break;
        if (line[n - 1] == '\n') --n;
        if (n >= 1 && line[0] == ';') continue;
        if (n >= 2 && line[0] == 'G' && line[1] == 'A')
            parse_key_line(1, 0, line + 1, n - 1);
        else if (n >= 2 && line[0] == 'G' && line[1] == 'F')
            parse_key_line(1, 1, line + 1, n - 1);
        else if (n >= 1 && line[0] == 'A')
            parse_key_line(0, 0, line, n);
        else if (n >= 1 && line[0] == 'F')
            parse_key_line(0, 1, line, n);
        else
            show_error("Bad key definition");
    }
    std::fclose(f);
}

void parse_key_line(int prefix, int function, const char* text, int length) {
    int n = 0;
    for (int i = 1; i <= 3; ++i) {
        if (i >= length || text[i] < '0' || text[i] > '9') {
            show_error("Bad key number");
            return;
        }
        n = n * 10 + (text[i] - '0');
    }
    KeyCode k;
    k.code = static_cast<int16_t>(n);
    k.prefix_flag = static_cast<int16_t>(prefix);
    k.function_key_flag = static_cast<int16_t>(function);
    PadSlot* slot = key_definition_slot(k);
    if (!slot) {
        show_error("Bad key number");
        return;
    }
    if (slot->length != 0) {
        show_error("Key defined twice in key definition file");
        return;
    }
    // Definitions follow one another at the end of PAD, in file order.
    seek(pad(), pad().length + 1);
    slot->start = pad().pos;
    insert_chars(pad(), reinterpret_cast<const unsigned char*>(text + 4),
                 static_cast<int16_t>(length - 4));
    slot->length = pad().pos - slot->start;
}

void expand_command_string(int32_t start) {
    forget_answers();
    if (!key_prompt_pass(start)) return;
    if (!substitution_pass(start)) return;
    text_prompt_pass(start);
}

int32_t insert_key_definition_text(const KeyCode& k) {
    PadSlot* slot = key_definition_slot(k);
    if (!slot || slot->start == 0) return 0;
    seek(pad(), slot->start);
    copy_chars(pad(), com(), slot->length);
    seek(pad(), slot->start);
    for (int32_t i = 0; i < slot->length; ++i) echo_char(get_next_char(pad()));
    return slot->length;
}

void reset_keytable_state() { forget_answers(); }
