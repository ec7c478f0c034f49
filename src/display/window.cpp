/*
 * Keeps the text windows on the screen in step with the buffers, by scrolling where a change is
 * small and redrawing where it is not. Rows are given as offsets from cursor_row, the fixed row on
 * which the cursor's line is shown, so moving through the text moves the text past that row. The
 * show_ functions choose the rows to scroll and redraw, and draw_lines_of finds the text for those
 * rows and writes it. Drawing moves the buffer's position, so callers seek again before they go on
 * reading. Column counting and drawing must agree on the width of each character.
 */
#include "display/window.h"
#include <cstring>
#include "control/buffers.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "motion/direction.h"
#include "motion/entity.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

int16_t cursor_row = screen_layout.single.cursor_row;
// Offsets from cursor_row and not screen rows: the window runs from cursor_row + window_top to
// cursor_row + window_bottom.
int16_t window_top = screen_layout.single.top;
int16_t window_bottom = screen_layout.single.bottom;
int16_t windows_shown = 1;
// Outside 0 to 3 there is no second buffer, and the lower window is drawn blank.
int16_t other_window = -1;

namespace {


// 0 to 8 columns for any column a line can reach.
int16_t tab_width(Column col) {
    // Stops lie at every eighth column whatever the ruler's tab_stops say. Column 1 goes to 9, a
    // width of 8; column 8 also goes to 9, a width of 1. A tab that would cross LAST_COLUMN stops
    // on it: with 132, column 130 gives 2 and column 132 gives 0.
    Column next = ((col - 1) / 8 + 1) * 8 + 1;
    if (col < LAST_COLUMN && next > LAST_COLUMN) next = LAST_COLUMN;
    if (col == LAST_COLUMN) return 0;
    return static_cast<int16_t>(next - col);
}

// Codes 127 to 160 and 255 fall outside and are spelled out.
bool shown_as_itself(int c) { return (c >= 32 && c <= 126) || (c >= 161 && c <= 254); }

// Zero stands for no select point.
TextPos select_point() { return tracked_positions[current_main][TRACKED_SELECT]; }

void erase_row_at(int16_t row) {
    set_write_position(row, 1);
    erase_row_end();
}

// A blank row needs nothing sent; one holding characters is blanked.
void erase_rows_holding_text(int16_t from, int16_t to) {
    for (int16_t r = from; r <= to; ++r)
        if (r >= 1 && r <= SCREEN_ROWS && row_extent[r] > 0) erase_row_at(r);
}

void set_attr_if_different(int16_t a) {
    if (write_attr != a) set_write_attr(a);
}

}  // namespace

// out must hold at least nine bytes, for a tab of eight blanks and the closing zero, and enough
// for the longest control name. col matters for tabs alone.
int16_t display_form(int c, Column col, char* out) {
    c &= 0xFF;
    if (c == '\t') {
        int16_t w = tab_width(col);
        std::memset(out, ' ', static_cast<std::size_t>(w));
        out[w] = '\0';
        return w;
    }
    if (shown_as_itself(c)) {
        out[0] = static_cast<char>(c);
        out[1] = '\0';
        return 1;
    }
    if (const char* name = control_name(c)) {
        std::strcpy(out, name);
    } else {
        // A code without a name is written as three digits with leading zeros, which keeps the
        // width at five: 155 becomes <155>.
        out[0] = '<';
        out[1] = static_cast<char>('0' + c / 100);
        out[2] = static_cast<char>('0' + c / 10 % 10);
        out[3] = static_cast<char>('0' + c % 10);
        out[4] = '>';
        out[5] = '\0';
    }
    return static_cast<int16_t>(std::strlen(out));
}

// Must give the same widths as display_form: the cursor column is counted with this one and the
// screen is drawn with that one, and a difference would put the cursor beside its character.
int16_t display_width(int c, Column col) {
    c &= 0xFF;
    if (c == '\t') return tab_width(col);
    if (shown_as_itself(c)) return 1;
    if (c < 32) return static_cast<int16_t>(std::strlen(CONTROL_NAMES[c]));
    return 5;
}

void show_char(int c) {
    c &= 0xFF;
    if (shown_as_itself(c)) {
        put_screen_char(c);
        return;
    }
    char form[10];
    // The write column decides how wide a tab is here, so it must be the character's true column.
    display_form(c, write_column, form);
    put_screen_string(form);
}

void show_char_at_cursor(int c) {
    set_write_position(cursor_row, cursor_column);
    show_char(c);
    // Taken from the write position, so a tab or a spelled-out code moves the cursor by its whole
    // width, even past the screen's edge.
    cursor_column = write_column;
}

namespace {

// Lines first..last around the line holding `cursor` of buffer m, whose line
// is on row `row`; the select range is buffer m's own.
void draw_lines_of(int16_t m, TextPos cursor, int16_t row, int16_t first, int16_t last) {
    TextBuffer& b = buffers[m];
    // Hides the global of the same name, so that the rows below are counted from this window's own
    // cursor row.
    const int16_t cursor_row = row;
    const int16_t saved_attr = write_attr;
    seek(b, cursor);

    // p becomes the position where drawing starts and d the offset of its line from the cursor's
    // line.
    TextPos p = 1;
    int16_t d = 0;
    if (first == 0) {
        p = find_char_backward(b, '\n', 1) ? b.pos + 1 : 1;
    } else if (first < 0) {
        // Each line end found is one line further up, and one more is needed to reach that line's
        // start. For first = -2 the third one found ends line -3, and p is the position after it.
        // If the text runs out earlier, d stays at the offset of the buffer's first line.
        for (;;) {
            if (!find_char_backward(b, '\n', 1)) {
                p = 1;   // the buffer's first line lies below the one asked for
                break;
            }
            if (d == first) {
                p = b.pos + 1;
                break;
            }
            --d;
        }
    } else {
        p = cursor;
        while (d < first) {
            const int found = find_char_forward(b, '\n', b.length + 1);
            // Counted even when the search fails: d is then the row below the last line, so the
            // erasing at the end of the text starts there and spares that line.
            ++d;
            if (!found) {
                p = b.length + 1;
                break;
            }
            p = b.pos;
        }
    }

    const int16_t saved_row = write_row;
    const Column saved_column = write_column;
    write_column = 1;
    // These rows lie above the buffer's first line. With the cursor on the second line and first =
    // -5, d is -1 and rows -5 to -2 are cleared.
    if (first < d) erase_rows_holding_text(static_cast<int16_t>(cursor_row + first),
                                           static_cast<int16_t>(cursor_row + d - 1));
    set_write_position(static_cast<int16_t>(cursor_row + d), 1);
    seek(b, p);

    const TextPos s = tracked_positions[m][0];
    if (s) {
        const TextPos low = s < cursor ? s : cursor;
        const TextPos high = s < cursor ? cursor : s;
        // Sets the attribute for a start inside the range; the loop switches it at either end. The
        // upper end counts as inside here, but the loop corrects it before that character is
        // drawn.
        set_write_attr(p >= low && p <= high ? ATTR_REVERSE : 0);
    }

    while (d <= last) {
        if (s) {
            // The range holds the lower end but not the upper. With the select point at 5 and the
            // cursor at 9, reverse goes on at 5 and off at 9, so 5 to 8 are shown reversed; with
            // the two exchanged the same characters are.
            if (b.pos == cursor) set_attr_if_different(s > cursor ? ATTR_REVERSE : 0);
            else if (b.pos == s) set_attr_if_different(s < cursor ? ATTR_REVERSE : 0);
        }
        // The text has ended: what is left of this row and the rows down to last may still show
        // older text.
        if (b.pos > b.length) {
            if (row_extent[write_row] >= write_column) erase_row_end();
            erase_rows_holding_text(static_cast<int16_t>(write_row + 1),
                                    static_cast<int16_t>(cursor_row + last));
            break;
        }
        const int c = get_next_char(b);
        if (c == '\n') {
            ++d;
            // Clears what a longer line left behind on this row.
            if (row_extent[write_row] >= write_column) erase_row_end();
            set_write_position(static_cast<int16_t>(write_row + 1), 1);
        } else {
            show_char(c);
        }
    }

    set_write_attr(saved_attr);
    set_write_position(saved_row, saved_column);
}

}  // namespace

// Uses cursor to find the text, so cursor must already be on the line that belongs on cursor_row.
// The buffer's position is not put back.
void redraw_lines(int16_t first, int16_t last) { draw_lines_of(current_main, cursor, cursor_row, first, last); }

void scroll_window(int16_t n, int16_t first, int16_t last) {
    const int16_t a = static_cast<int16_t>(cursor_row + first);
    const int16_t bottom = static_cast<int16_t>(cursor_row + last);
    // Set before the cursor is placed, because changing the margins moves the cursor. The region
    // stays in force afterwards.
    term_set_region(a, bottom);
    if (n > 0) {
        term_set_cursor(bottom, 1);
        term_index(n);
        // The extents move with the rows. For rows 2 to 22 and n = 1, row 2 takes row 3's value
        // and row 22 becomes 0. The rows uncovered are blank until the caller redraws them.
        for (int r = a; r <= bottom - n; ++r) row_extent[r] = row_extent[r + n];
        // Starts no higher than the region, in case n is more than its height.
        for (int r = (bottom - n + 1 > a ? bottom - n + 1 : a); r <= bottom; ++r) row_extent[r] = 0;
    } else {
        const int16_t m = static_cast<int16_t>(-n);
        term_set_cursor(a, 1);
        term_reverse_index(m);
        // Runs from the bottom up, so each value is copied before it is overwritten.
        for (int r = bottom; r >= a + m; --r) row_extent[r] = row_extent[r - m];
        for (int r = a; r <= a + m - 1 && r <= bottom; ++r) row_extent[r] = 0;
    }
}

void show_move() {
    // After an error the cursor and the screen stay as they are.
    if (error_flag) return;
    TextBuffer& b = *current_buffer;
    const TextPos s = select_point();
    // A move over more lines than this would scroll every line out of view, so the window is
    // redrawn instead.
    const int16_t span = static_cast<int16_t>(window_bottom - window_top);

    if (entity_direction == FORWARD) {
        const TextPos end = entity_range.end;
        const int32_t d = entity_range.end_line - cursor_line;
        seek(b, cursor);
        if (d == 0) {
            const TextPos old = cursor;
            cursor = end;
            if (s) {
                // The cursor moves by writing its way over the select range.
                set_write_position(cursor_row, cursor_column);
                for (TextPos q = old; q < end; ++q) {
                    // Moving forward, characters before the select point leave the range and those
                    // from it on join. With s = 10 and a move from 7 to 13, 7 to 9 turn plain and
                    // 10 to 12 reverse.
                    set_write_attr(q >= s ? ATTR_REVERSE : 0);
                    show_char(get_next_char(b));
                }
                cursor_column = write_column;
                // A character redrawn in the last column covers the marker
                // of a line that goes on past the edge: put it back.
                if (write_column == screen_width + 1 && b.pos <= b.length) {
                    const int next = get_next_char(b);
                    seek(b, end);
                    if (next != '\n') {
                        put_screen_char(next);   // past the edge: only the marker
                        set_write_position(cursor_row, cursor_column);
                    }
                }
            } else {
                // Relies on the buffer standing at the old cursor, the place cursor_column still
                // describes.
                advance_column(end);
            }
        } else if (d > 0 && d <= span) {
            TextPos line_start = cursor;
            while (find_char_forward(b, '\n', end)) {
                // The cursor goes to each new line before the redraw, which counts the bottom
                // row's text from it.
                cursor = line_start = b.pos;
                scroll_window(1, window_top, window_bottom);
                redraw_lines(window_bottom, window_bottom);
                seek(b, cursor);
            }
            // The failed search left the position at the end; count from the line's start.
            seek(b, line_start);
            cursor_column = 1;
            cursor_line = entity_range.end_line;
            cursor = end;
            advance_column(end);
            // The lines passed over were scrolled with their old attributes, so those still in the
            // window are drawn again.
            if (s) redraw_lines(static_cast<int16_t>(-d > window_top ? -d : window_top), 0);
        } else {
            cursor = end;
            seek(b, cursor);
            cursor_line = entity_range.end_line;
            recompute_column(end);
            redraw_lines(window_top, window_bottom);
        }
        return;
    }

    const TextPos start = entity_range.start;
    const int32_t d = cursor_line - entity_range.start_line;
    seek(b, cursor);
    if (d == 0) {
        cursor = start;
        // Columns cannot be counted backward, as a tab's width depends on where it begins, so
        // counting restarts at the line's start.
        recompute_column(start);
        if (s) redraw_lines(0, 0);
    } else if (d > 0 && d <= span) {
        while (find_char_backward(b, '\n', start)) {
            // The line end belongs to the line above, which is enough for the redraw to find the
            // top row's text.
            cursor = b.pos;
            scroll_window(-1, window_top, window_bottom);
            redraw_lines(window_top, window_top);
            seek(b, cursor);
        }
        cursor_line = entity_range.start_line;
        cursor = start;
        recompute_column(start);
        // The lines passed over now lie below the cursor and need their new attributes, down to
        // the window's bottom at most.
        if (s) redraw_lines(0, static_cast<int16_t>(d < window_bottom ? d : window_bottom));
    } else {
        cursor = start;
        seek(b, cursor);
        cursor_line = entity_range.start_line;
        recompute_column(start);
        redraw_lines(window_top, window_bottom);
    }
}

// The buffer must stand at the character cursor_column describes, and the way to target must not
// cross a line end, which would not set the column back to 1.
void advance_column(TextPos target) {
    TextBuffer& b = *current_buffer;
    while (b.pos < target) {
        const int c = get_next_char(b);
        cursor_column += display_width(c, cursor_column);
    }
}

void recompute_column(TextPos target) {
    TextBuffer& b = *current_buffer;
    // Counting starts from the target's own line, wherever the buffer stood.
    seek(b, target);
    // The search stops on the line end before the target's line, so one character is read to step
    // past it.
    if (find_char_backward(b, '\n', 1)) get_next_char(b);
    cursor_column = 1;
    advance_column(target);
}

// Works on the text as it is after the removal; change.lines says how many lines the screen must
// close up. at_cursor tells whether the removed text followed the cursor or came before it.
void show_removal(const StoreChange& change, bool at_cursor) {
    const int32_t lines = change.lines;
    const int16_t below = window_bottom;
    const int16_t above = static_cast<int16_t>(-window_top);
    if (at_cursor) {
        // The text after the range moves up under the cursor.
        if (lines > 0 && lines < below) {
            // Text left of the cursor stays on its row, so the rows below move up and the joined
            // line is redrawn. In column 1 nothing is left to keep, and the cursor's row scrolls
            // too.
            if (cursor_column != 1) {
                scroll_window(static_cast<int16_t>(lines), 1, below);
                redraw_lines(0, 0);
            } else {
                scroll_window(static_cast<int16_t>(lines), 0, below);
                // The line that moved up under the cursor began before the
                // range end; what is left of it starts at the cursor.
                if (change.last_removed != '\n') redraw_lines(0, 0);
            }
            // Fills the rows uncovered at the bottom: with below = 10 and three lines removed,
            // rows 8 to 10.
            redraw_lines(static_cast<int16_t>(below - lines + 1), below);
        } else if (lines > 0) {
            redraw_lines(0, below);
        } else {
            redraw_lines(0, 0);
        }
    } else {
        if (lines > 0 && lines < above) {
            // The rows above the cursor move down to close the gap, and the new lines appear at
            // the top: with window_top = -10 and three lines, rows -10 to -8.
            scroll_window(static_cast<int16_t>(-lines), window_top, -1);
            redraw_lines(0, 0);
            redraw_lines(window_top, static_cast<int16_t>(window_top + lines - 1));
        } else if (lines > 0) {
            redraw_lines(window_top, 0);
        } else {
            redraw_lines(0, 0);
        }
    }
}

void show_insertion(const StoreChange& change) {
    const int32_t lines = change.lines;
    const int16_t below = window_bottom;
    if (lines > 0 && lines < below) {
        // The cursor's row moves down with the rest. For two inserted lines, rows 0 to 2 are
        // redrawn, the last holding what followed the insertion.
        scroll_window(static_cast<int16_t>(-lines), 0, below);
        redraw_lines(0, static_cast<int16_t>(lines));
    } else if (lines > 0) {
        redraw_lines(0, below);
    } else {
        redraw_lines(0, 0);
    }
}

void draw_other_window() {
    const int16_t saved_attr = write_attr;
    set_write_attr(0);
    if (other_window < 0 || other_window > 3) {
        const int16_t row = write_row;
        const Column column = write_column;
        for (int16_t r = screen_layout.lower.first_row(); r <= screen_layout.lower.last_row(); ++r) erase_row_at(r);
        set_write_position(row, column);
    } else {
        // A buffer never current yet shows from its top.
        const MainBuffer& other = main_buffers[other_window];
        const WindowGeometry& lower = screen_layout.lower;
        draw_lines_of(other_window, other.cursor > 0 ? other.cursor : 1, lower.cursor_row, lower.top, lower.bottom);
    }
    set_write_attr(saved_attr);
}

void cmd_RS() {
    // Cleared before the redraw, which would otherwise show the range in reverse again.
    tracked_positions[current_main][TRACKED_SELECT] = 0;
    set_write_attr(0);
    redraw_lines(window_top, window_bottom);
    // Ends the command string like an error, without a message.
    error_flag = 1;
}

void cmd_RF() {
    term_setup();
    screen_reset();
    // Switching the column mode clears the screen on such terminals, so it comes before the
    // drawing.
    if (screen_width == 132) term_wide_mode();
    else term_narrow_mode();
    draw_status();
    draw_ruler();
    redraw_lines(window_top, window_bottom);
    if (windows_shown == 2) {
        draw_other_status();
        draw_other_window();
    }
}

void cmd_WD() {
    // cmd_RF then sends the new mode and redraws everything at the new width.
    screen_width = screen_width == 80 ? 132 : 80;
    cmd_RF();
}

void cmd_WC() {
    if (windows_shown == 1) {
        windows_shown = 2;
        use_window(screen_layout.upper);
        // The redraw puts back the write row it finds, so the new window's row is set first.
        write_row = cursor_row;
        redraw_lines(window_top, window_bottom);
        draw_other_status();
        draw_other_window();
    } else {
        windows_shown = 1;
        use_window(screen_layout.single);
        write_row = cursor_row;
        // Scrolling in the upper window may have left the margins narrower than the screen.
        term_set_region(1, SCREEN_ROWS);
        redraw_lines(window_top, window_bottom);
    }
}

void use_window(const WindowGeometry& g) {
    cursor_row = g.cursor_row;
    window_top = g.top;
    window_bottom = g.bottom;
}

void reset_window_state() {
    use_window(screen_layout.single);
    windows_shown = 1;
    other_window = -1;
}

void show_cursor_and_flush() {
    // With a prompt open the answer is typed at the write position, so the cursor waits there.
    if (prompts_open > 0) term_show_cursor_at(write_row, write_column);
    else term_show_cursor_at(cursor_row, cursor_column);
}
