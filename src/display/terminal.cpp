/*
 * Collects output on two channels, control bytes in term_out and characters in screen_run, until
 * term_flush hands both on. The write position (write_row, write_column) says where the next
 * character is drawn, while term_row and term_column track where the terminal's own cursor will
 * stand once the pending bytes are out. A flush sends the run before the bytes, so put_screen_char
 * first flushes any pending bytes to keep the order of calls. row_extent remembers how far each
 * row is filled, which lets erase_row_end blank no more than it must.
 */
#include "display/terminal.h"
#include "platform/platform.h"

// One byte more than the limit, for the zero that term_flush puts after the last byte.
char term_out[TERM_OUT_SIZE + 1]{};
int16_t term_out_count = 0;
int16_t term_row = 1, term_column = 1;
int16_t region_top = 0, region_bottom = 0;
int16_t screen_width = 80;
int16_t write_row = 1;
Column write_column = 1;
int16_t write_attr = 0;
ScreenRun screen_run{};
unsigned char attr_table[16]{};
int16_t row_extent[SCREEN_ROWS + 1]{};

namespace {

// Where the terminal's cursor stood when the pending terminal bytes began: a
// run written at a flush goes out ahead of those bytes, so this, not the
// record that already counts them, is where the terminal's cursor is then.
int16_t batch_row = 1, batch_column = 1;

// The firmware attribute byte keeps "off" bits for bold, underline and blink,
// and an "on" bit for reverse.
void build_attr_table() {
    // Bold with reverse is 9: reverse gives 1, bold being on leaves out 2, underline and blink
    // being off add 4 and 8, so the entry is 13. Plain text gives 14.
    for (int a = 0; a < 16; ++a) {
        unsigned char b = 0;
        if (a & ATTR_REVERSE) b |= 1;
        if (!(a & ATTR_BOLD)) b |= 2;
        if (!(a & ATTR_UNDERLINE)) b |= 4;
        if (!(a & ATTR_BLINK)) b |= 8;
        attr_table[a] = b;
    }
}

void clear_run() { screen_run = ScreenRun{}; }

void start_run() {
    screen_run.row = write_row;
    // Only columns on the screen start a run.
    screen_run.start_column = static_cast<int16_t>(write_column);
    screen_run.next_column = static_cast<int16_t>(write_column);
    screen_run.count = 0;
}

}  // namespace

void term_put_byte(int b) {
    if (term_out_count >= TERM_OUT_SIZE) term_flush();
    // The first byte of a batch records the cursor. Callers change term_row and term_column after
    // queuing their sequence, so the values here are still the old ones.
    if (term_out_count == 0) {
        batch_row = term_row;
        batch_column = term_column;
    }
    term_out[term_out_count++] = static_cast<char>(b);
}

void term_put_string(const char* s) {
    while (*s) term_put_byte(static_cast<unsigned char>(*s++));
}

void term_put_number(int16_t n) {
    // Zero or less sends no digits, which leaves the parameter empty for the terminal's default.
    if (n <= 0) return;
    char digits[6];
    int k = 0;
    while (n > 0) {
        digits[k++] = static_cast<char>('0' + n % 10);
        n = static_cast<int16_t>(n / 10);
    }
    while (k > 0) term_put_byte(digits[--k]);
}

void term_flush() {
    if (screen_run.count > 0) {
        // A run and bytes can be pending together only when the run came first, so the run is
        // written first, with the cursor position from before the bytes.
        const bool behind = term_out_count > 0;
        firmware_write_run(screen_run.row, screen_run.start_column, screen_run.count,
                           screen_run.chars, screen_run.attrs, behind ? batch_row : term_row,
                           behind ? batch_column : term_column);
        clear_run();
    }
    if (term_out_count > 0) {
        term_out[term_out_count] = '\0';
        platform().term_write(term_out, static_cast<std::size_t>(term_out_count));
        term_out_count = 0;
    }
}

void term_set_cursor(int16_t row, int16_t column) {
    term_put_string("\x1b[");
    term_put_number(row);
    term_put_byte(';');
    term_put_number(column);
    term_put_byte('H');
    term_row = row;
    term_column = column;
}

static void cursor_forward(int16_t n) {
    term_put_string("\x1b[");
    term_put_number(n);
    term_put_byte('C');
}

void term_move_cursor(int16_t row, Column wanted) {
    // Clamped before narrowing, because a text column can lie far beyond the screen and beyond 16
    // bits.
    const int16_t column = static_cast<int16_t>(wanted > screen_width ? screen_width : wanted);
    if (row == term_row) {
        if (column == term_column) return;
        // Columns 1 and 2 are reached from the left edge: a return alone for 1, a return and one
        // step forward for 2.
        if (column < 3) {
            term_put_byte('\r');
            term_column = 1;
            if (column != 1) cursor_forward(static_cast<int16_t>(column - 1));
        } else if (column > term_column) {
            cursor_forward(static_cast<int16_t>(column - term_column));
        } else {
            term_put_string("\x1b[");
            term_put_number(static_cast<int16_t>(term_column - column));
            term_put_byte('D');
        }
        term_column = column;
    } else if (row == term_row + 1 && term_row != region_bottom) {
        // A line feed on the region's bottom margin would scroll the region,
        // so from there the move is addressed instead.
        term_put_byte('\n');
        // The return makes the column known whatever it was. From row 5, column 40 to row 6,
        // column 10 this sends line feed, return and nine steps forward.
        term_put_byte('\r');
        term_row = row;
        term_column = 1;
        if (column > 1) cursor_forward(static_cast<int16_t>(column - 1));
        term_column = column;
    } else {
        term_set_cursor(row, column);
    }
}

void term_set_region(int16_t top, int16_t bottom) {
    // Unchanged margins send nothing and leave the cursor where it is, so a caller must place the
    // cursor itself and not count on it being home.
    if (top != region_top || bottom != region_bottom) {
        term_put_string("\x1b[");
        term_put_number(top);
        term_put_byte(';');
        term_put_number(bottom);
        term_put_byte('r');
        // Terminals home the cursor when the margins are set.
        term_row = 1;
        term_column = 1;
    }
    region_top = top;
    region_bottom = bottom;
}

// Scrolls up only with the cursor on the region's bottom margin; elsewhere it would just move
// down, and term_row is not updated for that. scroll_window places the cursor first.
void term_index(int16_t n) {
    for (int16_t i = 0; i < n; ++i) term_put_string("\x1b" "D");
}

// The mirror of term_index: the cursor must already be on the top margin.
void term_reverse_index(int16_t n) {
    for (int16_t i = 0; i < n; ++i) term_put_string("\x1bM");
}

void term_erase_screen() { term_put_string("\x1b[2J"); }

// The leading 0 turns everything off, so attributes not in a go out. Bold with reverse sends
// 0;1;7.
void term_set_rendition(int16_t a) {
    term_put_string("\x1b[0");
    if (a & ATTR_BOLD) term_put_string(";1");
    if (a & ATTR_BLINK) term_put_string(";5");
    if (a & ATTR_UNDERLINE) term_put_string(";4");
    if (a & ATTR_REVERSE) term_put_string(";7");
    term_put_byte('m');
}

// Sets 80 columns, absolute row addressing, no automatic wrap, a visible cursor and the
// application keypad. Without absolute addressing, rows would count from the region's top.
void term_setup() {
    term_put_string("\x1b[?3l");
    term_put_string("\x1b[?6l");
    term_put_string("\x1b[?7l");
    term_put_string("\x1b[?25h");
    term_put_string("\x1b=");
    // Makes the record differ from 1 to 24, so that the margins are sent even if they were
    // believed set.
    region_top = 0;
    term_set_region(1, 24);
}

void term_restore() {
    term_set_rendition(0);
    term_put_string("\x1b[?3l");
    term_put_string("\x1b>");
    term_set_region(1, 24);
    term_flush();
}

void term_wide_mode() { term_put_string("\x1b[?3h"); }

void term_narrow_mode() { term_put_string("\x1b[?3l"); }

// The extents must be cleared along with the screen, or later erasing would blank rows that are
// already empty. A run still pending is dropped, not drawn.
void screen_reset() {
    for (int r = 1; r <= SCREEN_ROWS; ++r) row_extent[r] = 0;
    term_erase_screen();
    term_set_cursor(1, 1);
    term_set_region(1, 24);
    clear_run();
    build_attr_table();
}

void set_write_position(int16_t row, Column column) {
    write_row = row;
    write_column = column;
}

void set_write_attr(int16_t a) { write_attr = a; }

void save_write_state(int16_t* row_out, Column* column_out, int16_t* attr_out,
                      int16_t row, Column column, int16_t attr) {
    *row_out = write_row;
    *column_out = write_column;
    set_write_position(row, column);
    if (attr_out) {
        *attr_out = write_attr;
        set_write_attr(attr);
    }
}

void restore_write_state(int16_t row, Column column, int16_t attr) {
    set_write_position(row, column);
    set_write_attr(attr);
}

void put_screen_char(int c) {
    if (write_column > screen_width) {
        // The first character past the edge puts a reverse '>' in the last column; further ones
        // are just counted. At width 80, a character for column 81 marks column 80, and
        // write_column still goes on to 82, so column counts stay true.
        if (write_column == screen_width + 1) {
            const Column column = write_column;
            int16_t attr = write_attr;
            write_column = screen_width;
            write_attr = ATTR_REVERSE;
            put_screen_char('>');
            write_column = column;
            write_attr = attr;
        }
        ++write_column;
        return;
    }
    // Off the screen's rows or left of column 1 there is nothing to draw into.
    if (write_row < 1 || write_row > SCREEN_ROWS || write_column < 1) {
        ++write_column;
        return;
    }
    // Pending bytes go out before a character joins a run, since a flush would otherwise put that
    // character ahead of them.
    if (term_out_count > 0) term_flush();
    if (screen_run.count == 0) {
        start_run();
    } else if (screen_run.next_column != write_column || screen_run.row != write_row ||
               screen_run.count == MAX_COLUMNS) {
        // A run covers adjacent columns of one row; a gap, another row or a full array ends it.
        term_flush();
        start_run();
    }
    screen_run.chars[screen_run.count] = static_cast<unsigned char>(c);
    screen_run.attrs[screen_run.count] = attr_table[write_attr & 15];
    ++screen_run.count;
    // A plain blank does not extend the row, but a blank with an attribute is visible and does.
    if ((c != ' ' || write_attr != 0) && row_extent[write_row] < write_column)
        row_extent[write_row] = static_cast<int16_t>(write_column);
    ++screen_run.next_column;
    ++write_column;
}

void put_screen_string(const char* s) {
    while (*s) put_screen_char(static_cast<unsigned char>(*s++));
}

void erase_row_end() {
    int16_t attr = write_attr;
    // The blanks must be plain: then they leave row_extent alone and the loop below has a fixed
    // end. With extent 30 and write column 11, columns 11 to 30 are blanked and the extent becomes
    // 10.
    set_write_attr(0);
    if (write_row >= 1 && write_row <= SCREEN_ROWS && row_extent[write_row] >= write_column) {
        const Column column = write_column;
        while (write_column <= row_extent[write_row]) put_screen_char(' ');
        write_column = column;
        row_extent[write_row] = static_cast<int16_t>(write_column - 1);
    }
    set_write_attr(attr);
}

// A count and not a flag, so holders can be nested.
int16_t prompts_open = 0;

void term_show_cursor_at(int16_t row, Column column) {
    if (row != term_row || column != term_column) term_move_cursor(row, column);
    // Flushed even without a move, as drawn characters may still be waiting.
    term_flush();
}

void reset_terminal_state() {
    term_out[0] = '\0';
    term_out_count = 0;
    term_row = 1;
    term_column = 1;
    // Zero matches no real margin, so the first term_set_region is sent.
    region_top = 0;
    region_bottom = 0;
    screen_width = 80;
    write_row = 1;
    write_column = 1;
    write_attr = 0;
    prompts_open = 0;
    clear_run();
    batch_row = 1;
    batch_column = 1;
    // The table is fixed; filling it here lets a test draw without a full reset.
    build_attr_table();
    for (auto& e : row_extent) e = 0;
}
