// Typing, insert and delete: the one road by which typed characters enter
// the text, and the small commands around it.
#include "edit/typing.h"
#include <cstring>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/fill.h"
#include "edit/slots.h"
#include "motion/direction.h"
#include "motion/entity.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

int16_t replace_mode = 0;

namespace {


bool is_blank(int c) { return c == ' ' || c == '\t' || c == FF; }

// The column a TAB at col reaches: the next one of the form 8k + 1.
int next_tab_column(int col) { return ((col - 1) / 8 + 1) * 8 + 1; }

// Position of the first character of the line holding the cursor.
TextPos cursor_line_start() {
    TextBuffer& b = *current_buffer;
    seek(b, cursor);
    if (find_char_backward(b, LF, 1)) return b.pos + 1;
    return 1;
}

// Word wrap after a character typed at or beyond the right margin: the part
// of the line from where wrapped text may start up to the cursor is filled.
void wrap_line() {
    if (auto_indent) take_wrap_column();
    TextBuffer& b = *current_buffer;
    TextPos p = cursor_line_start();
    seek(b, p);
    TextPos first_nonblank = 0;
    TextPos at_wrap_column = 0;
    int col = 1;
    while (p < cursor && (first_nonblank == 0 || at_wrap_column == 0)) {
        int ch = get_next_char(b);
        if (first_nonblank == 0 && !is_blank(ch)) first_nonblank = p;
        if (at_wrap_column == 0 && col >= wrap_column) at_wrap_column = p;
        col += display_width(ch, col);
        ++p;
    }
    if (first_nonblank == 0) first_nonblank = cursor;
    if (at_wrap_column == 0) at_wrap_column = cursor;
    TextPos start = at_wrap_column > first_nonblank ? at_wrap_column : first_nonblank;
    fill_range(start, cursor);
}

// Whether a character written up to the screen's last column stands where
// the line, going on past the edge, shows its '>' marker: writing it
// directly would hide that the line goes on.
bool ends_at_edge_of_longer_line(int after_column) {
    if (after_column != screen_width + 1) return false;
    TextBuffer& b = *current_buffer;
    if (cursor > b.length) return false;
    seek(b, cursor);
    bool more = get_next_char(b) != LF;
    seek(b, cursor);
    return more;
}

// Whether the cursor stands at the end of its line (or of the buffer).
bool at_line_end() {
    TextBuffer& b = *current_buffer;
    if (cursor > b.length) return true;
    seek(b, cursor);
    bool end = get_next_char(b) == LF;
    seek(b, cursor);
    return end;
}

}  // namespace

void type_char(int c) {
    // Typed text, and the word wrap it may bring, leaves UM nothing to undo.
    undo_record_stale = true;
    TextBuffer& b = *current_buffer;
    const Column col = cursor_column;
    seek(b, cursor);
    if (replace_mode && cursor <= b.length) {
        int old = get_next_char(b);
        seek(b, cursor);
        if (old == LF) {
            // A line end is never overwritten: the line grows instead.
            insert_char(b, c);
            shift_tracked_positions(cursor, 1);
            ++cursor;
            show_char_at_cursor(c);
        } else {
            overwrite_char(b, c);
            if (old == '\t') {
                // Pad with spaces so that what follows the TAB keeps its columns.
                int16_t w = display_width('\t', col);
                for (int16_t k = 1; k < w; ++k) insert_char(b, ' ');
                if (w > 1) shift_tracked_positions(cursor, w - 1);
                old = ' ';
            }
            ++cursor;
            int16_t new_width = display_width(c, col);
            if (display_width(old, col) == new_width && !ends_at_edge_of_longer_line(col + new_width)) {
                show_char_at_cursor(c);
            } else {
                cursor_column = col + new_width;
                redraw_lines(0, 0);
            }
        }
    } else {
        insert_char(b, c);
        shift_tracked_positions(cursor, 1);
        ++cursor;
        if (row_extent[cursor_row] < col && at_line_end()) {
            // Nothing after the cursor, on the screen or in the line (blanks
            // do not show, but pushed past the edge they call for the '>'):
            // the character alone is enough.
            show_char_at_cursor(c);
        } else {
            cursor_column = col + display_width(c, col);
            redraw_lines(0, 0);
        }
    }
    if (cursor_column >= right_margin && right_margin != 1 && c != ' ' && c != '\t' &&
        right_margin > wrap_column)
        wrap_line();
}

void indent_to(int16_t target) {
    while (cursor_column < target) {
        const Column before = cursor_column;
        type_char(next_tab_column(cursor_column) <= target ? '\t' : ' ');
        if (cursor_column <= before) break;  // never spin if the column cannot move
    }
}

void take_wrap_column() {
    TextBuffer& b = *current_buffer;
    TextPos saved = b.pos;
    seek(b, cursor_line_start());
    int col = 1;
    int c = LF;
    while (b.pos <= b.length) {
        c = get_next_char(b);
        if (c == ' ')
            ++col;
        else if (c == '\t')
            col = next_tab_column(col);
        else if (c == FF)
            col += display_width(c, col);
        else
            break;
        c = LF;  // a line of blanks up to the end of the buffer is blank
    }
    if (col > LAST_COLUMN) col = LAST_COLUMN;
    if (c != LF && col != wrap_column) {
        wrap_column = static_cast<int16_t>(col);
        draw_ruler();
    }
    seek(b, saved);
}

void cmd_NL() {
    TextBuffer& b = *current_buffer;
    for (int16_t i = 0; i < command_count; ++i) {
        seek(b, cursor);
        insert_char(b, LF);
        shift_tracked_positions(cursor, 1);
        if (auto_indent) take_wrap_column();
        ++cursor;
        ++cursor_line;
        cursor_column = 1;
        // The lines below stay where they are; the closed line moves up.
        scroll_window(1, window_top, 0);
        redraw_lines(-1, 0);
        if (auto_indent)
            indent_to(wrap_column);
        else if (left_margin != 1)
            indent_to(left_margin);
    }
    mark_modified();
}

void cmd_CH() {
    int code = command_count;
    if (code == LF || code > 255 || code < 0) {
        show_error("Illegal ascii character for insert");
        return;
    }
    type_char(code);
    mark_modified();
}

void cmd_I() {
    TextBuffer& b = *current_buffer;
    seek(b, cursor);
    if (!read_string_argument() || failure_flag) return;
    int16_t n = static_cast<int16_t>(std::strlen(string_argument));
    if (n == 0) return;
    TextPos old_cursor = cursor;
    seek(b, cursor);
    insert_chars(b, reinterpret_cast<const unsigned char*>(string_argument), n);
    shift_tracked_positions(cursor, n);
    set_range_at_cursor();
    entity_count = n;
    entity_direction = FORWARD;
    ent_C();
    int32_t lines = entity_range.end_line - cursor_line;
    cursor = entity_range.end;
    cursor_line = entity_range.end_line;
    if (lines == 0) {
        seek(b, old_cursor);
        advance_column(cursor);
        redraw_lines(0, 0);
    } else {
        seek(b, cursor);
        recompute_column(cursor);
        // The lines below the cursor keep their rows; the old cursor line and
        // the new lines before the cursor come up from it.
        if (lines < -window_top) {
            scroll_window(static_cast<int16_t>(lines), window_top, 0);
            redraw_lines(static_cast<int16_t>(-lines), 0);
        } else {
            redraw_lines(window_top, 0);
        }
    }
    seek(b, cursor);
    mark_modified();
}

void cmd_TAB() {
    for (int16_t i = 0; i < command_count; ++i) {
        int16_t target = LAST_COLUMN;
        if (indent_column > cursor_column) {
            target = indent_column;
        } else {
            for (int k = cursor_column + 1; k <= LAST_COLUMN; ++k) {
                if (tab_stops[k]) {
                    target = static_cast<int16_t>(k);
                    break;
                }
            }
        }
        indent_to(target);
    }
    mark_modified();
}

void cmd_OS() { replace_mode = replace_mode ? 0 : 1; }
void cmd_A() { current_direction = FORWARD; }
void cmd_B() { current_direction = REVERSE; }

void cmd_LS() {
    indent_column = static_cast<int16_t>(cursor_column > LAST_COLUMN ? LAST_COLUMN : cursor_column);
    draw_ruler();
}

void cmd_LD() {
    int v = indent_column - command_count;
    indent_column = static_cast<int16_t>(v < 1 ? 1 : v);
    draw_ruler();
}

void cmd_LI() {
    int v = indent_column + command_count;
    indent_column = static_cast<int16_t>(v > LAST_COLUMN ? LAST_COLUMN : v);
    draw_ruler();
}

void cmd_D() {
    if (!parse_entity_argument() || failure_flag) return;
    bool empty = entity_range.start == entity_range.end;
    delete_range_to_slot(delete_slot_for_kind(last_entity_kind));
    // A failed entity deletes nothing, so the text is no more changed than
    // by an empty range.
    if (!error_flag && !empty) mark_modified();
}

void cmd_GE() {
    if (!parse_entity_argument() || failure_flag) return;
    copy_range_to_slot(delete_slot_for_kind(last_entity_kind));
}

void reset_typing_state() { replace_mode = 0; }
