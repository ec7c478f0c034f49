// Entities: the stretch of text a move or a command argument covers, computed
// from the cursor.  A handler changes only the range, the current buffer's
// position and, where noted, the direction, the vertical state and the select
// point.  After reporting an error it returns at once; the range stays as far
// as it had got.
#include "motion/entity.h"
#include <cstring>
#include "command/executor.h"
#include "command/tables.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "motion/direction.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

EntityRange entity_range{};
int16_t entity_count = 1;
int16_t entity_direction = FORWARD;
int16_t last_entity_kind = 0;
int16_t previous_entity_kind = 0;
Column goal_column = 0;
Column last_vertical_column = 0;
int32_t last_vertical_line = 0;

namespace {


// Set while parse_entity_argument runs a handler: the entity is then the
// argument of a command, whose lookup has already moved the executor's record
// of the element before into previous_undo_kind.
bool naming_argument = false;

const char* const END_REACHED = "End of buffer reached";
const char* const BEGINNING_REACHED = "Beginning of buffer reached";

TextBuffer& buf() { return *current_buffer; }
EntityRange& R() { return entity_range; }

bool word_blank(int c) { return c == ' ' || c == '\t'; }
bool blank(int c) { return c == ' ' || c == '\t' || c == FF; }
bool word_char(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || (c >= 192 && c <= 254);
}
bool sentence_end(int c) { return c == LF || c == '.' || c == ';'; }

bool forward() { return entity_direction == FORWARD; }

// Reads the character at the range end and moves the end along with it.
int read_forward() {
    ++R().end;
    return get_next_char(buf());
}

// Steps the range start back over one character and returns it.
int read_backward() {
    --R().start;
    return get_prev_char(buf());
}

bool com_done() { return com().pos > com().length; }

// The reverse steps of SEN and PAR begin alike: back over the blanks and line
// ends before the cursor, one line less for each line end.  Returns false
// when the beginning of the buffer stopped it (the error is then reported,
// or, when a character that begins a sentence stands at position 1, the step
// is complete there).  c receives the first other character.
bool back_over_blanks_and_line_ends(int& c, bool& done_at_start) {
    done_at_start = false;
    // At position 1 the character just read may itself begin the text that
    // the step looks for; then the step ends there instead of failing.
    auto at_start = [&]() {
        if (R().start != 1) return false;
        if (c != LF && !blank(c)) {
            done_at_start = true;
            return true;
        }
        show_error(BEGINNING_REACHED);
        return true;
    };
    if (R().start == 1) {
        show_error(BEGINNING_REACHED);
        return false;
    }
    seek(buf(), R().start);
    c = read_backward();
    c = skip_blanks_backward(c);
    if (at_start()) return false;
    while (c == LF) {
        --R().start_line;
        c = read_backward();
        c = skip_blanks_backward(c);
        if (at_start()) return false;
    }
    return true;
}

// The walk of V along a line from the moving end to the goal column; returns
// the column reached.
Column walk_to_goal(TextPos& moving_end) {
    TextBuffer& b = buf();
    Column col = 1;
    while (col < goal_column) {
        if (moving_end > b.length) break;
        int c = get_next_char(b);
        ++moving_end;
        if (c == LF) {
            --moving_end;
            break;
        }
        col += display_width(c, col);
    }
    return col;
}

// The start of a forward word, sentence or paragraph step: false, after
// reporting, when the range already ends at the end of the buffer;
// otherwise the buffer stands at the range end.
bool begin_forward_step() {
    if (R().end > buf().length) {
        show_error(END_REACHED);
        return false;
    }
    seek(buf(), R().end);
    return true;
}

// One forward step of W; false after an error.
bool word_step_forward() {
    if (!begin_forward_step()) return false;
    TextBuffer& b = buf();
    EntityRange& r = R();
    int c = read_forward();
    if (c == LF) ++r.end_line;
    if (word_blank(c)) {
        while (r.end <= b.length) {
            if (!word_blank(read_forward())) {
                --r.end;
                break;
            }
        }
        return true;
    }
    if (word_char(c)) {
        // A word: on to the first character that is not part of it.
        for (;;) {
            if (r.end > b.length) return true;
            c = read_forward();
            if (!word_char(c)) break;
        }
    } else {
        if (r.end > b.length) return true;
        c = read_forward();
    }
    if (word_blank(c)) {
        while (r.end <= b.length) {
            if (!word_blank(read_forward())) {
                --r.end;
                break;
            }
        }
    } else {
        --r.end;
    }
    return true;
}

// One reverse step of W; false after an error.
bool word_step_backward() {
    EntityRange& r = R();
    if (r.start == 1) {
        show_error(BEGINNING_REACHED);
        return false;
    }
    seek(buf(), r.start);
    int c = read_backward();
    if (word_blank(c)) {
        for (;;) {
            if (r.start == 1) return true;
            c = read_backward();
            if (!word_blank(c)) break;
        }
    }
    if (word_char(c)) {
        for (;;) {
            if (r.start == 1) return true;
            c = read_backward();
            if (!word_char(c)) {
                ++r.start;
                return true;
            }
        }
    }
    if (c == LF) --r.start_line;
    return true;
}

// After a sentence or paragraph end: over the blanks and empty lines that
// follow, stopping before the first character of what comes next.  c is the
// line feed just read, or the character after the end.
void pass_blank_lines(int c) {
    TextBuffer& b = buf();
    EntityRange& r = R();
    if (c != LF) {
        // A blank here means skip_blanks_forward ran into the end of the
        // buffer: the step ends there, past the blanks.
        if (!blank(c)) --r.end;
        return;
    }
    while (c == LF) {
        ++r.end_line;
        if (r.end > b.length) return;
        c = skip_blanks_forward(read_forward());
        if (blank(c)) return;
    }
    --r.end;
}

bool sentence_step_forward() {
    if (!begin_forward_step()) return false;
    TextBuffer& b = buf();
    EntityRange& r = R();
    int c = 0;
    for (;;) {
        if (r.end > b.length) return true;
        c = read_forward();
        if (sentence_end(c)) break;
    }
    if (c == LF) ++r.end_line;
    if (r.end > b.length) return true;
    c = skip_blanks_forward(read_forward());
    pass_blank_lines(c);
    return true;
}

bool sentence_step_backward() {
    EntityRange& r = R();
    int c = 0;
    bool done_at_start = false;
    if (!back_over_blanks_and_line_ends(c, done_at_start)) return done_at_start;
    TextPos saved = r.start;
    for (;;) {
        if (r.start == 1) break;
        c = read_backward();
        if (sentence_end(c)) break;
        if (!blank(c)) saved = r.start;
    }
    r.start = saved;
    return true;
}

bool paragraph_step_forward() {
    if (!begin_forward_step()) return false;
    TextBuffer& b = buf();
    EntityRange& r = R();
    int c = 0;
    for (;;) {
        // To the end of this line.
        if (!find_char_forward(b, LF, b.length + 1)) {
            r.end = b.pos;
            return true;
        }
        r.end = b.pos;
        ++r.end_line;
        if (r.end > b.length) return true;
        c = skip_blanks_forward(read_forward());
        if (c == LF) break;
        if (blank(c)) return true;
    }
    // The empty line: pass it and any further ones.
    while (c == LF) {
        ++r.end_line;
        if (r.end > b.length) return true;
        c = skip_blanks_forward(read_forward());
        if (blank(c)) return true;
    }
    --r.end;
    return true;
}

bool paragraph_step_backward() {
    EntityRange& r = R();
    int c = 0;
    bool done_at_start = false;
    if (!back_over_blanks_and_line_ends(c, done_at_start)) return done_at_start;
    TextPos saved = r.start;
    for (;;) {
        if (r.start == 1) break;
        c = read_backward();
        if (c == LF) {
            if (r.start == 1) break;
            c = skip_blanks_backward(read_backward());
            if (r.start == 1) {
                // A first line whose only non-blank is at position 1 still
                // belongs to the paragraph.
                if (c != LF && !blank(c)) {
                    --r.start_line;
                    saved = 1;
                }
                break;
            }
            if (c == LF) break;  // an empty line ends the paragraph above
            --r.start_line;
        }
        if (c != LF && !blank(c)) saved = r.start;
    }
    r.start = saved;
    return true;
}

}  // namespace

int delete_slot_for_kind(int16_t kind) {
    switch (kind) {
    case KIND_CHARACTER: return SLOT_CHARACTER;
    case KIND_LINE: return SLOT_LINE;
    case KIND_SELECT: return SLOT_PASTE;
    case KIND_OTHER:
    case KIND_SEARCH: return SLOT_REMOVED;
    case KIND_WORD: return SLOT_WORD;
    case KIND_PARAGRAPH: return SLOT_PARAGRAPH;
    case KIND_PAGE: return SLOT_PAGE;
    case KIND_SENTENCE: return SLOT_SENTENCE;
    default: return SLOT_REMOVED;
    }
}

int parse_entity_argument() {
    TextBuffer& c_buf = com();
    for (;;) {
        entity_direction = current_direction == FORWARD ? FORWARD : REVERSE;
        entity_count = 1;
        if (com_done()) {
            show_error("Command syntax error");
            return 0;
        }
        int c = get_next_char(c_buf);
        bool counted = false;
        if (!read_sign_and_count(c, entity_direction, entity_count, counted)) return 0;
        // Only a count cut off by the end of the string is an error here,
        // and the number reader has reported it.  The error flag says
        // nothing of the count: while the executor skips after an earlier
        // error it is always set, and that error's message must stay.
        if (counted && c >= '0' && c <= '9') return 0;
        if (c == '@') {
            naming_argument = true;
            parse_entity_name();
            naming_argument = false;
            return 1;
        }
    }
}

void parse_entity_name() {
    EntityRange& r = R();
    r.start = r.end = cursor;
    r.start_line = r.end_line = cursor_line;
    seek(buf(), cursor);

    char name[9] = {};
    int n = 0;
    for (;;) {
        if (com_done() || n == 8) {
            show_error("Unknown entity");
            return;
        }
        int c = get_next_char(com());
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        // A NUL would end the name early in the compare; it names nothing.
        name[n++] = c ? static_cast<char>(c) : '\x7f';
        for (const EntityEntry& e : entity_table) {
            if (!e.name || std::strcmp(e.name, name) != 0) continue;
            previous_entity_kind = last_entity_kind;
            last_entity_kind = e.kind;
            if ((failure_flag == 0 || e.skip_when_failing == 0) && e.handler) e.handler();
            return;
        }
    }
}

void count_lines_forward(TextPos limit) {
    while (find_char_forward(buf(), LF, limit)) ++R().end_line;
}

void count_lines_backward(TextPos limit) {
    while (find_char_backward(buf(), LF, limit)) --R().start_line;
}

int skip_blanks_forward(int c) {
    while (blank(c)) {
        if (R().end > buf().length) return c;
        c = read_forward();
    }
    return c;
}

int skip_blanks_backward(int c) {
    while (blank(c)) {
        if (R().start == 1) return c;
        c = read_backward();
    }
    return c;
}

void ent_BB() {
    R().start = 1;
    R().start_line = 1;
}

void ent_EB() {
    R().end = buf().length + 1;
    count_lines_forward(buf().length + 1);
}

void ent_C() {
    TextBuffer& b = buf();
    EntityRange& r = R();
    // A count that overflowed the number reader must not make a range that
    // runs backwards: it covers no characters.
    int32_t count = entity_count < 0 ? 0 : entity_count;
    if (forward()) {
        TextPos end = cursor + count;
        if (end > b.length + 1) {
            show_error(END_REACHED);
            error_flag = 0;
            end = b.length + 1;
        }
        r.end = end;
        count_lines_forward(end);
    } else {
        TextPos start = cursor - count;
        if (start < 1) {
            show_error(BEGINNING_REACHED);
            error_flag = 0;
            start = 1;
        }
        r.start = start;
        count_lines_backward(start);
    }
}

void ent_L() {
    TextBuffer& b = buf();
    EntityRange& r = R();
    if (forward()) {
        for (int i = entity_count; i > 0; --i) {
            if (r.end == b.length + 1) {
                show_error(END_REACHED);
                return;
            }
            if (!find_char_forward(b, LF, b.length + 1)) {
                if (i == 1) {
                    r.end = b.pos;
                    return;
                }
                show_error(END_REACHED);
                return;
            }
            r.end = b.pos;
            ++r.end_line;
        }
        return;
    }
    if (r.start == 1) {
        show_error(BEGINNING_REACHED);
        return;
    }
    if (read_backward() == LF) --r.start_line;
    for (int i = entity_count; i > 0; --i) {
        if (!find_char_backward(b, LF, 1)) {
            if (i == 1) {
                r.start = 1;
                return;
            }
            show_error(BEGINNING_REACHED);
            return;
        }
        if (i == 1)
            r.start = b.pos + 1;
        else
            --r.start_line;
    }
}

void ent_EL() {
    TextBuffer& b = buf();
    EntityRange& r = R();
    if (forward()) {
        if (cursor > b.length) {
            show_error(END_REACHED);
            return;
        }
        if (get_next_char(b) == LF) ++r.end_line;
        for (int i = entity_count; i > 0; --i) {
            if (!find_char_forward(b, LF, b.length + 1)) {
                if (i == 1) {
                    r.end = b.length + 1;
                    return;
                }
                show_error(END_REACHED);
                return;
            }
            ++r.end_line;
        }
        --r.end_line;
        r.end = b.pos - 1;
        return;
    }
    if (cursor == 1) {
        show_error(BEGINNING_REACHED);
        return;
    }
    for (int i = entity_count; i > 0; --i) {
        if (!find_char_backward(b, LF, 1)) {
            show_error(BEGINNING_REACHED);
            return;
        }
        --r.start_line;
    }
    r.start = b.pos;
}

void ent_V() {
    TextBuffer& b = buf();
    EntityRange& r = R();
    if (cursor_line != last_vertical_line || cursor_column != last_vertical_column)
        goal_column = cursor_column;
    Column col;
    if (forward()) {
        for (int i = entity_count; i > 0; --i) {
            if (!find_char_forward(b, LF, b.length + 1)) {
                show_error(END_REACHED);
                return;
            }
            r.end = b.pos;
            ++r.end_line;
        }
        col = walk_to_goal(r.end);
        last_vertical_line = r.end_line;
    } else {
        for (int i = entity_count; i > 0; --i) {
            if (!find_char_backward(b, LF, 1)) {
                show_error(BEGINNING_REACHED);
                return;
            }
            r.start = b.pos;
            --r.start_line;
        }
        // Back to the start of the line reached.
        while (r.start != 1) {
            if (read_backward() == LF) {
                get_next_char(b);
                ++r.start;
                break;
            }
        }
        col = walk_to_goal(r.start);
        last_vertical_line = r.start_line;
    }
    last_vertical_column = col;
}

void ent_W() {
    for (int i = entity_count; i > 0 && !error_flag; --i) {
        if (!(forward() ? word_step_forward() : word_step_backward())) return;
    }
}

void ent_SEN() {
    for (int i = entity_count; i > 0 && !error_flag; --i) {
        if (!(forward() ? sentence_step_forward() : sentence_step_backward())) return;
    }
}

void ent_PAR() {
    for (int i = entity_count; i > 0 && !error_flag; --i) {
        if (!(forward() ? paragraph_step_forward() : paragraph_step_backward())) return;
    }
}

void ent_PAG() {
    TextBuffer& b = buf();
    EntityRange& r = R();
    if (forward()) {
        if (r.end > b.length) {
            show_error(END_REACHED);
            return;
        }
        for (int i = entity_count; i > 0; --i) {
            if (!find_char_forward(b, FF, b.length + 1) && i != 1) {
                show_error(END_REACHED);
                return;
            }
        }
        r.end = b.pos;
        seek(b, r.start);
        count_lines_forward(r.end);
        return;
    }
    if (r.start == 1) {
        show_error(BEGINNING_REACHED);
        return;
    }
    --r.start;
    seek(b, r.start);
    for (int i = entity_count; i > 0; --i) {
        if (!find_char_backward(b, FF, 1)) {
            if (i != 1) {
                show_error(BEGINNING_REACHED);
                return;
            }
            r.start = 1;
        } else {
            r.start = b.pos + 1;
        }
    }
    seek(b, r.end);
    count_lines_backward(r.start);
}

void ent_M() {
    EntityRange& r = R();
    if (entity_count > 10 || entity_count < 0) {
        show_error("Illegal mark number");
        return;
    }
    TextPos m = tracked_positions[current_main][entity_count];
    if (m == 0) {
        show_error("Mark not set");
        return;
    }
    if (m > cursor) {
        entity_direction = FORWARD;
        count_lines_forward(m);
        r.end = m;
    } else {
        entity_direction = REVERSE;
        count_lines_backward(m);
        r.start = m;
    }
}

void ent_SR() {
    EntityRange& r = R();
    TextPos s = tracked_positions[current_main][TRACKED_SELECT];
    if (s == 0) {
        // The executor's record of the element before this one: when SR is a
        // command's argument, the command's own lookup has already replaced
        // undo_kind and the record is in previous_undo_kind.
        int16_t before = naming_argument ? previous_undo_kind : undo_kind;
        if (before == UNDO_MOVE && previous_entity_kind == KIND_SEARCH) {
            s = cursor + text_slots[SLOT_SEARCH].length;
            // Typing since the search (which is no element) may have moved
            // the cursor towards the end: the found text ends there at most.
            if (s > buf().length + 1) s = buf().length + 1;
        } else {
            show_error("No select point");
            return;
        }
    } else {
        tracked_positions[current_main][TRACKED_SELECT] = 0;
        set_write_attr(0);
        redraw_lines(window_top, window_bottom);
    }
    seek(buf(), cursor);
    if (s > cursor) {
        count_lines_forward(s);
        r.end = s;
    } else {
        count_lines_backward(s);
        r.start = s;
    }
}

void reset_entity_state() {
    entity_range = EntityRange{};
    entity_count = 1;
    entity_direction = FORWARD;
    last_entity_kind = 0;
    previous_entity_kind = 0;
    goal_column = 0;
    last_vertical_column = 0;
    last_vertical_line = 0;
    naming_argument = false;
}
