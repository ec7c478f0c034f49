// Fill, centre and word wrap: laying text out between the ruler's margins.
// TF and TAD read their entity argument; CL takes none.
#include "edit/fill.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/window.h"
#include "edit/slots.h"
#include "edit/typing.h"
#include "motion/direction.h"
#include "motion/entity.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

int16_t justify_rotation = 0;

namespace {

// Tracked positions kept by these commands while they edit: the end of the
// range and the character the cursor stood on.
constexpr int RANGE_END = 11;
constexpr int CURSOR_CHAR = 12;

TextBuffer& buf() { return *current_buffer; }
TextPos& tracked(int i) { return tracked_positions[current_main][i]; }

// Blanks for the fill: line ends belong to the gaps between words.
bool fill_blank(int c) { return c == ' ' || c == '\t' || c == FF || c == LF; }

bool ends_sentence(int c) { return c == '.' || c == ';' || c == ':' || c == '?' || c == '!'; }

int next_tab_column(int col) { return ((col - 1) / 8 + 1) * 8 + 1; }

// Display width of c at col.  Columns in the fill may run far past the
// screen on a long line; a TAB there still reaches the next 8k + 1.
int width_at(int c, int col) {
    if (col > LAST_COLUMN) return c == '\t' ? next_tab_column(col) - col : display_width(c, 1);
    return display_width(c, col);
}

// The column just after c, or 1 after a line end.
int column_after(int c, int col) { return c == LF ? 1 : col + width_at(c, col); }

// Moves the cursor to p as a character movement does, the window following.
// The move must happen whatever error an earlier step left flagged.
void move_cursor_to(TextPos p) {
    if (p == cursor) return;
    const int16_t saved_error = error_flag;
    error_flag = 0;
    set_range_at_cursor();
    if (p > cursor) {
        entity_range.end = p;
        entity_direction = FORWARD;
        count_lines_forward(p);
    } else {
        entity_range.start = p;
        entity_direction = REVERSE;
        count_lines_backward(p);
    }
    show_move();
    error_flag = saved_error;
}

// Inserts TABs and spaces at p so that the text there moves from column col
// to column target.  Tracked positions on the character at p move with it,
// so that the cursor stays on its character.  Returns the count inserted.
int32_t insert_indentation(TextPos p, int col, int target) {
    TextBuffer& b = buf();
    seek(b, p);
    int32_t n = 0;
    while (col < target) {
        const int next = next_tab_column(col);
        if (next <= target) {
            insert_char(b, '\t');
            col = next;
        } else {
            insert_char(b, ' ');
            ++col;
        }
        ++n;
    }
    if (n > 0) shift_tracked_positions(p - 1, n);
    return n;
}

// Justifies the output line from first up to last_end (the end of its last
// fitting word, whose column after is last_col) to end at the right margin.
// Returns the number of spaces added.
int32_t justify_line(TextPos first, TextPos last_end, int last_col, int words) {
    TextBuffer& b = buf();
    const int pad = right_margin + 1 - last_col;
    justify_rotation = static_cast<int16_t>((justify_rotation + 1) % words);
    int skip = justify_rotation;
    int added = 0;
    while (added < pad) {
        int gaps = 0;
        bool in_gap = false;
        TextPos q = first;
        seek(b, q);
        while (q < last_end && added < pad) {
            const int c = get_next_char(b);
            if (!fill_blank(c)) {
                in_gap = false;
            } else if (!in_gap) {
                in_gap = true;
                ++gaps;
                if (skip > 0) {
                    --skip;
                } else {
                    seek(b, q);
                    insert_char(b, ' ');
                    shift_tracked_positions(q, 1);
                    ++added;
                    ++last_end;
                    ++q;           // the new space; the blank read is now at q
                    seek(b, q + 1);
                }
            }
            ++q;
        }
        if (gaps == 0) break;  // nowhere to put the spaces
    }
    return added;
}

// The cursor's line start.
TextPos line_start_of_cursor() {
    TextBuffer& b = buf();
    seek(b, cursor);
    return find_char_backward(b, LF, 1) ? b.pos + 1 : 1;
}

// An entity argument that failed or is skipped names nothing to work on.
bool read_range() {
    if (!parse_entity_argument() || failure_flag) return false;
    return !error_flag;
}

// The end of a command that rearranged text from start on: the cursor goes
// back to start, the window is redrawn from there, then the cursor follows
// its character.
void finish_at(TextPos start, int32_t start_line, Column start_column, bool redraw) {
    cursor = start;
    cursor_line = start_line;
    cursor_column = start_column;
    seek(buf(), cursor);
    if (redraw) redraw_lines(0, window_bottom);
    move_cursor_to(tracked(CURSOR_CHAR));
    seek(buf(), cursor);
    mark_modified();
}

}  // namespace

void fill_range(TextPos start, TextPos end) {
    if (start >= end) return;
    TextBuffer& b = buf();
    tracked(RANGE_END) = end;
    tracked(CURSOR_CHAR) = cursor;
    move_cursor_to(start);
    const int32_t start_line = cursor_line;
    const Column start_column = cursor_column;
    bool changed = false;

    TextPos p = start;
    int col = start_column;
    // Blanks in front of the first word stay as they are.
    seek(b, p);
    while (p < tracked(RANGE_END)) {
        const int c = get_next_char(b);
        if (!fill_blank(c)) break;
        col = column_after(c, col);
        ++p;
    }

    int words = 0;           // words on the current output line
    int previous_last = ' '; // last character of the previous word
    TextPos line_first = p;  // first word of the output line, for justifying
    TextPos last_fit_end = p;
    int last_fit_col = col;

    while (p < tracked(RANGE_END)) {
        // The gap up to the next word.
        const TextPos gap_start = p;
        const int gap_col = col;
        int32_t line_ends = 0;
        seek(b, p);
        while (p < tracked(RANGE_END)) {
            const int c = get_next_char(b);
            if (!fill_blank(c)) break;
            if (c == LF) ++line_ends;
            col = column_after(c, col);
            ++p;
        }
        if (p >= tracked(RANGE_END)) break;  // trailing blanks stay
        const int32_t gap_length = p - gap_start;
        if (gap_length > 0) {
            if (line_ends == 1 || (justify && line_ends == 0)) {
                const int k = ends_sentence(previous_last) ? 2 : 1;
                bool same = false;
                if (gap_length == k) {
                    same = true;
                    seek(b, gap_start);
                    for (int i = 0; i < k; ++i) same = get_next_char(b) == ' ' && same;
                }
                if (!same) {
                    // The spaces go in before the gap goes: a tracked position
                    // on the next word then stays on it.
                    seek(b, gap_start);
                    for (int i = 0; i < k; ++i) insert_char(b, ' ');
                    shift_tracked_positions(gap_start, k);
                    delete_chars(b, gap_length);
                    shift_tracked_positions(gap_start + k, -gap_length);
                    changed = true;
                }
                p = gap_start + k;
                col = gap_col + k;
            } else if (line_ends > 0) {
                // A paragraph break: the next word starts a new output line.
                words = 0;
                line_first = p;
            }
        }

        // The word.
        TextPos word_start = p;
        int last = ' ';
        seek(b, p);
        while (p < tracked(RANGE_END)) {
            const int c = get_next_char(b);
            if (fill_blank(c)) break;
            last = c;
            col = column_after(c, col);
            ++p;
        }
        if (col > right_margin + 1 && words > 0) {
            if (justify && words >= 2) word_start += justify_line(line_first, last_fit_end, last_fit_col, words);
            seek(b, word_start);
            insert_char(b, LF);
            shift_tracked_positions(word_start - 1, 1);
            const int32_t n = insert_indentation(word_start + 1, 1, wrap_column);
            changed = true;
            // The word is read again from the start of its new line.
            p = word_start + 1 + n;
            col = wrap_column > 1 ? wrap_column : 1;
            words = 0;
            line_first = p;
            continue;
        }
        ++words;
        previous_last = last;
        last_fit_end = p;
        last_fit_col = col;
    }

    // An unchanged text is already on the screen as it stands.
    finish_at(start, start_line, start_column, changed);
}

void cmd_TF() {
    if (!read_range()) return;
    if (right_margin == 1) {
        show_error("Right margin not set");
        return;
    }
    if (auto_indent) take_wrap_column();
    if (right_margin <= wrap_column) {
        show_error("Word wrap to the right of right margin");
        return;
    }
    fill_range(entity_range.start, entity_range.end);
}

void cmd_TAD() {
    // The element's count and direction, before the argument is read.
    const int16_t count = command_count;
    const int16_t direction = command_direction;
    if (!read_range()) return;
    TextBuffer& b = buf();
    tracked(RANGE_END) = entity_range.end;
    tracked(CURSOR_CHAR) = cursor;
    move_cursor_to(entity_range.start);
    const TextPos start = cursor;
    const int32_t start_line = cursor_line;
    const Column start_column = cursor_column;

    TextPos p = start;
    int col = start_column;
    bool at_line_start = col == 1;
    while (p < tracked(RANGE_END)) {
        if (at_line_start) {
            at_line_start = false;
            const TextPos line = p;
            int first_col = 1;
            int c = LF;
            seek(b, p);
            while (p < tracked(RANGE_END)) {
                c = get_next_char(b);
                if (c != ' ' && c != '\t') break;
                first_col = column_after(c, first_col);
                ++p;
            }
            col = first_col;
            if (p >= tracked(RANGE_END)) break;
            if (c != LF) {
                int target = first_col;
                for (int16_t i = 0; i < count; ++i) {
                    if (direction == FORWARD) {
                        int k = target + 1;
                        while (k < LAST_COLUMN && !tab_stops[k]) ++k;
                        target = k > LAST_COLUMN ? LAST_COLUMN : k;
                    } else {
                        // Indented past the last column, the previous tab
                        // stop is the last one the ruler has.
                        int k = target - 1 > LAST_COLUMN ? LAST_COLUMN : target - 1;
                        while (k > 1 && !tab_stops[k]) --k;
                        target = k < 1 ? 1 : k;
                    }
                }
                if (direction == FORWARD) {
                    p += insert_indentation(p, first_col, target);
                } else {
                    // The new blanks go in front of the first non-blank
                    // character before the old ones go: a tracked position on
                    // that character stays on it, and one on the line's start
                    // or on a removed blank ends at the line's start.
                    const int32_t m = p - line;
                    const int32_t n = insert_indentation(p, 1, target);
                    seek(b, line);
                    delete_chars(b, m);
                    shift_tracked_positions(line, -m);
                    p = line + n;
                }
                col = target;
            }
        }
        seek(b, p);
        const int c = get_next_char(b);
        ++p;
        col = column_after(c, col);
        at_line_start = c == LF;
    }
    finish_at(start, start_line, start_column, true);
}

void cmd_CL() {
    if (right_margin == 1) {
        show_error("Right margin not set");
        return;
    }
    TextBuffer& b = buf();
    const TextPos original = cursor;
    tracked(RANGE_END) = cursor;
    const TextPos line = line_start_of_cursor();
    TextPos first = line;
    int c = LF;
    seek(b, line);
    while (first <= b.length) {
        c = get_next_char(b);
        if (c != ' ' && c != '\t') break;
        ++first;
    }
    if (first > b.length || c == LF) {
        // The cursor has not left its place.
        show_error("Empty line");
        seek(b, cursor);
        return;
    }

    cursor = line;
    cursor_column = 1;
    entity_range.start = line;
    entity_range.end = first;
    entity_range.start_line = entity_range.end_line = cursor_line;
    // Removed leading blanks go where UU finds them.
    delete_range_to_slot(SLOT_REMOVED);

    seek(b, line);
    const int32_t n = (find_char_forward(b, LF, b.length + 1) ? b.pos : b.length + 1) - line;
    const int target = left_margin + (right_margin - left_margin) / 2 - n / 2;
    if (target >= 1) {
        // Centring adds blanks in front of the text; in replace mode they
        // would overwrite it.
        const int16_t mode = replace_mode;
        replace_mode = 0;
        indent_to(static_cast<int16_t>(target));
        replace_mode = mode;
    }
    // A cursor on the first character of the text follows it; the typed
    // blanks would otherwise leave it at the line start.
    move_cursor_to(original == first ? cursor : tracked(RANGE_END));
    seek(b, cursor);
    mark_modified();
}

void reset_fill_state() { justify_rotation = 0; }
