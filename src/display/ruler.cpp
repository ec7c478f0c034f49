// The ruler: margins, indent column, tab stops and the two modes, shown on
// row 2, edited there with RL and kept in the ruler files ruler0.txt to
// ruler9.txt.
#include "display/ruler.h"
#include "platform/text_file.h"
#include "display/layout.h"
#include "store/chars.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "control/buffers.h"
#include "control/control.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "keys/keyboard.h"

namespace {


bool in_columns(long n) { return n >= 1 && n <= LAST_COLUMN; }

// "rulern.txt" with the n replaced by the digit, looked up through LUMO.
std::string ruler_file_name(int digit) {
    char name[] = "rulern.txt";
    name[5] = static_cast<char>('0' + digit);
    return locate_editor_file(name);
}


bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One item as "%c%d%c" reads it.  Returns how many of the three parts matched
// (0 at the end of the file); the number is clamped so that it cannot overflow.
int read_item(TextFileReader& in, int& letter, long& number) {
    // A line end where an item letter belongs (a ruler file saved by another
    // editor) is passed over rather than reported.
    do letter = in.get();
    while (letter == '\n' || letter == '\r');
    if (letter == EOF) return 0;
    int c = in.get();
    while (is_space(c)) c = in.get();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        int d = in.get();
        if (d < '0' || d > '9') {
            // A sign with no digit matches nothing; the sign is consumed.
            in.put_back(d);
            return 1;
        }
        c = d;
    }
    if (c < '0' || c > '9') {
        in.put_back(c);
        return 1;
    }
    long value = 0;
    while (c >= '0' && c <= '9') {
        if (value < 100000) value = value * 10 + (c - '0');
        c = in.get();
    }
    number = negative ? -value : value;
    // c is the separator, consumed whatever it is.
    return c == EOF ? 2 : 3;
}

}  // namespace

void set_default_tab_stops() {
    for (int c = 0; c <= LAST_COLUMN; ++c) tab_stops[c] = (c >= 1 && c % 8 == 1) ? 1 : 0;
}

void reset_ruler_state() {
    // Every main buffer's ruler, since the current one may change before the
    // next use of any of them.
    for (int m = 0; m < 4; ++m) {
        RulerValues& r = main_buffers[m].ruler;
        r = RulerValues{};
        for (int c = 1; c <= LAST_COLUMN; ++c) r.tab_stops[c] = c % 8 == 1 ? 1 : 0;
    }
}

void draw_ruler() {
    char line[LAST_COLUMN + 2];
    int width = screen_width < LAST_COLUMN ? screen_width : LAST_COLUMN;
    for (int c = 1; c <= width; ++c) line[c - 1] = tab_stops[c] ? 'T' : ' ';
    line[width] = '\0';
    auto place = [&](int16_t column, char letter) {
        if (column >= 1 && column <= width) line[column - 1] = letter;
    };
    place(indent_column, 'I');
    place(right_margin, justify ? 'J' : 'R');
    place(left_margin, 'L');
    place(wrap_column, auto_indent ? 'A' : 'W');

    int16_t row, attr;

    Column column;
    save_write_state(&row, &column, &attr, screen_layout.ruler_row, 1, ATTR_REVERSE);
    put_screen_string(line);
    restore_write_state(row, column, attr);
}

void read_ruler_file(int digit) {
    std::FILE* f = std::fopen(ruler_file_name(digit).c_str(), "rb");
    if (!f) {
        show_error("Could not open ruler file");
        return;
    }
    for (int c = 1; c <= LAST_COLUMN; ++c) tab_stops[c] = 0;
    wrap_column = left_margin = right_margin = 1;
    auto_indent = 0;

    TextFileReader in(f);
    for (;;) {
        int letter;
        long number = 0;
        int matched = read_item(in, letter, number);
        if (matched == 0) break;

        if (letter == ' ' || letter == '\0') break;
        // An item without its number, or with one outside the 132 columns,
        // sets nothing: the ruler never holds a column the screen cannot show.
        bool usable = matched >= 2 && in_columns(number);
        int16_t n = usable ? static_cast<int16_t>(number) : 1;
        switch (letter) {
        case 'L': if (usable) left_margin = n; break;
        case 'W': if (usable) { wrap_column = n; auto_indent = 0; } break;
        case 'A': if (usable) { wrap_column = n; auto_indent = 1; } break;
        case 'R': if (usable) { right_margin = n; justify = 0; } break;
        case 'J': if (usable) { right_margin = n; justify = 1; } break;
        case 'I': if (usable) indent_column = n; break;
        case 'T': if (usable) tab_stops[n] = 1; break;
        default: show_error("Illegal contents of ruler file"); break;
        }
        if (matched == 2) break;   // the file ended right after the number
    }
    std::fclose(f);
}

void write_ruler_file(int digit) {
    std::FILE* f = std::fopen(ruler_file_name(digit).c_str(), "wb");
    if (!f) {
        show_error("Could not open ruler file");
        return;
    }
    std::fprintf(f, "L%d ", int(left_margin));
    std::fprintf(f, auto_indent ? "A%d " : "W%d ", int(wrap_column));
    std::fprintf(f, justify ? "J%d " : "R%d ", int(right_margin));
    std::fprintf(f, "I%d ", int(indent_column));
    for (int c = 1; c <= LAST_COLUMN; ++c)
        if (tab_stops[c]) std::fprintf(f, "T%d ", c);
    bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) show_error("Error closing ruler file");
}

namespace {

// The right margin may go at column (R or J) when it lies right of the left
// margin and the word-wrap column, or on column 1, which removes it.
bool right_margin_allowed(int16_t column) {
    return (column > left_margin && column > wrap_column) || column == 1;
}

bool left_of_right_margin(int16_t column) { return column < right_margin || right_margin == 1; }

void ruler_key(int code, int16_t& column) {
    switch (code) {
    case '-': tab_stops[column] = 0; return;
    case 'T': case 't': tab_stops[column] = 1; return;
    case 'I': case 'i': indent_column = column; return;
    case 'L': case 'l':
        if (left_of_right_margin(column)) left_margin = column;
        else show_error("Left margin must be left of right margin");
        return;
    case 'W': case 'w':
        if (left_of_right_margin(column)) { wrap_column = column; auto_indent = 0; }
        else show_error("Word wrap column must be left of right margin");
        return;
    case 'A': case 'a': wrap_column = column; auto_indent = 1; return;
    case 'R': case 'r': case 'J': case 'j':
        if (right_margin_allowed(column)) {
            right_margin = column;
            justify = (code == 'J' || code == 'j') ? 1 : 0;
        } else {
            show_error("Right margin must be right of left margin and word wrap column");
        }
        return;
    case ' ':
        tab_stops[column] = 0;
        if (right_margin == column) right_margin = 1;
        if (left_margin == column) left_margin = 1;
        if (wrap_column == column) wrap_column = 1;
        return;
    case '\t': {
        int16_t next = column + 1;
        while (next < LAST_COLUMN && !tab_stops[next]) ++next;
        column = next > LAST_COLUMN ? LAST_COLUMN : next;
        return;
    }
    case '\b':
    case 127:   // what most terminals send for the Backspace key
        column = 1;
        return;
    default:
        if (code >= '0' && code <= '9') read_ruler_file(code - '0');
        else show_error("Illegal character");
        return;
    }
}

}  // namespace

void cmd_RL() {
    PromptHoldsCursor editing;
    int16_t saved_row;
    Column saved_column;
    save_write_state(&saved_row, &saved_column, nullptr, screen_layout.ruler_row, 1, 0);
    for (;;) {
        KeyCode k = get_key();
        if (k.function_key_flag) {
            if (k.prefix_flag) show_error("Illegal character");
            else if (k.code == KEY_RIGHT) { if (write_column < LAST_COLUMN) ++write_column; }
            else if (k.code == KEY_LEFT) { if (write_column > 1) --write_column; }
            else show_error("Illegal character");
            continue;
        }
        if (k.prefix_flag) {
            if (k.code >= '0' && k.code <= '9') write_ruler_file(k.code - '0');
            else show_error("Illegal character");
        } else if (k.code == '\r') {
            set_write_position(saved_row, saved_column);
            return;
        } else {
            // The ruler's column never leaves 1 to 132.
            int16_t column = static_cast<int16_t>(write_column);
            ruler_key(k.code, column);
            write_column = column;
        }
        draw_ruler();
    }
}
