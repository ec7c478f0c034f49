// Search: the entities F and N, and REP.  F reads the string to find even
// while skipping, so that the command string stays in step.
//
// The first character of the search string is looked for one line at a time
// with the byte scans of the store; only at a candidate is the rest compared
// character by character, and that comparison may run across line ends.
#include "motion/search.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "edit/slots.h"
#include "motion/direction.h"
#include "motion/entity.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

namespace {

const char* const END_REACHED = "End of buffer reached";
const char* const BEGINNING_REACHED = "Beginning of buffer reached";

// The search string as the comparison reads it: its head is kept here so
// that PAD is not sought for every candidate; a longer string is read on
// from PAD in order.
struct SearchString {
    static constexpr int HEAD = 256;
    TextPos start = 0;
    int32_t length = 0;
    unsigned char head[HEAD];

    void load() {
        const PadSlot& s = text_slots[SLOT_SEARCH];
        start = s.start;
        length = s.start ? s.length : 0;
        int32_t k = length < HEAD ? length : HEAD;
        if (k == 0) return;
        seek(pad(), start);
        for (int32_t i = 0; i < k; ++i) head[i] = static_cast<unsigned char>(get_next_char(pad()));
    }

    // Character k (from 0); past the head, only in increasing order.
    int at(int32_t k) {
        if (k < HEAD) return head[k];
        if (k == HEAD) seek(pad(), start + HEAD);
        return get_next_char(pad());
    }
};

enum class Match { FOUND, DIFFERENT, RAN_OUT };

// Compares the rest of the string with the text from the buffer's position
// on (the candidate's first character has been matched already).
Match compare_rest(TextBuffer& b, SearchString& s, int32_t length) {
    for (int32_t k = 1; k < s.length; ++k) {
        int pc = fold_upper(s.at(k));
        if (b.pos > length) return Match::RAN_OUT;
        if (fold_upper(get_next_char(b)) != pc) return Match::DIFFERENT;
    }
    return Match::FOUND;
}

// The first character and its other case, each searched for once.
int case_forms(int first, int forms[3]) {
    int n = 0;
    forms[n++] = first;
    if (fold_upper(first) != first) forms[n++] = fold_upper(first);
    if (fold_lower(first) != first) forms[n++] = fold_lower(first);
    return n;
}

// The earliest case form of first in [here, limit); 0 when there is none.
// Each later scan stops at the best candidate so far.
TextPos earliest_candidate(TextBuffer& b, int first, TextPos here, TextPos limit) {
    int forms[3];
    int n = case_forms(first, forms);
    TextPos best = 0;
    for (int i = 0; i < n; ++i) {
        seek(b, here);
        if (find_char_forward(b, forms[i], limit)) {
            best = b.pos - 1;
            limit = best;
        }
    }
    return best;
}

// The latest case form of first in [limit, here); 0 when there is none.
TextPos latest_candidate(TextBuffer& b, int first, TextPos here, TextPos limit) {
    int forms[3];
    int n = case_forms(first, forms);
    TextPos best = 0;
    for (int i = 0; i < n; ++i) {
        seek(b, here);
        if (find_char_backward(b, forms[i], limit)) {
            best = b.pos;
            limit = best + 1;
        }
    }
    return best;
}

void search_forward(int include_cursor, SearchString& s) {
    TextBuffer& b = *current_buffer;
    EntityRange& r = entity_range;
    const int32_t length = b.length;
    const int first = s.head[0];
    seek(b, r.end);
    if (r.end > length) {
        show_error(END_REACHED);
        return;
    }
    if (!include_cursor) {
        ++r.end;
        if (get_next_char(b) == LF) ++r.end_line;
    }
    TextPos limit = 0;   // just after the line being scanned
    for (;;) {
        const TextPos here = b.pos;
        if (here >= limit) {
            find_char_forward(b, LF, length + 1);
            limit = b.pos;
        }
        const TextPos q = earliest_candidate(b, first, here, limit);
        if (!q) {
            if (limit <= length) {
                seek(b, limit);
                ++r.end_line;
                continue;
            }
            show_error(END_REACHED);
            return;
        }
        seek(b, q + 1);
        switch (compare_rest(b, s, length)) {
        case Match::FOUND:
            r.end = q;
            return;
        case Match::RAN_OUT:
            r.end = b.pos;
            show_error(END_REACHED);
            return;
        case Match::DIFFERENT:
            // Go on just after the candidate; a line feed passed is a line.
            seek(b, q + 1);
            r.end = q + 1;
            if (first == LF) ++r.end_line;
            break;
        }
    }
}

// The start of the line that holds position p.
TextPos line_start_of(TextBuffer& b, TextPos p) {
    seek(b, p);
    return find_char_backward(b, LF, 1) ? b.pos + 1 : 1;
}

// start_line is kept as the line of the text being scanned, [limit, here):
// it goes down by one exactly when the scan steps back over a line end into
// the line before, so that it ends as the line of the occurrence found.
void search_backward(int include_cursor, SearchString& s) {
    TextBuffer& b = *current_buffer;
    EntityRange& r = entity_range;
    const int32_t length = b.length;
    const int first = s.head[0];
    TextPos here = include_cursor && r.start != length + 1 ? r.start + 1 : r.start;
    if (here <= 1) {
        show_error(BEGINNING_REACHED);
        return;
    }
    if (here == r.start) {
        // At a line start the first character looked at ends the line before.
        seek(b, here - 1);
        if (get_next_char(b) == LF) --r.start_line;
    }
    TextPos limit = line_start_of(b, here - 1);
    for (;;) {
        if (here == limit) {
            if (limit == 1) {
                show_error(BEGINNING_REACHED);
                return;
            }
            --r.start_line;
            limit = line_start_of(b, limit - 1);
        }
        const TextPos q = latest_candidate(b, first, here, limit);
        if (!q) {
            here = limit;
            continue;
        }
        seek(b, q + 1);
        switch (compare_rest(b, s, length)) {
        case Match::FOUND:
            r.start = q;
            return;
        case Match::RAN_OUT:
            // A candidate that the end of the buffer cuts off is no match;
            // an occurrence may still stand before it.
        case Match::DIFFERENT:
            here = q;
            r.start = q;
            break;
        }
    }
}

// The occurrence found at the cursor, n characters long, as the range.
bool found_text_at_cursor(int32_t n) {
    TextBuffer& b = *current_buffer;
    if (cursor + n > b.length + 1) return false;
    SearchString s;
    s.load();
    seek(b, cursor);
    for (int32_t k = 0; k < n; ++k)
        if (fold_upper(get_next_char(b)) != fold_upper(s.at(k))) return false;
    return true;
}

}  // namespace

int fold_upper(int c) {
    if ((c >= 'a' && c <= 'z') || (c >= 224 && c <= 254)) return c - 32;
    return c;
}

int fold_lower(int c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 222)) return c + 32;
    return c;
}

void search_step(int include_cursor) {
    SearchString s;
    s.load();
    if (s.length == 0) return;
    if (entity_direction == FORWARD)
        search_forward(include_cursor, s);
    else
        search_backward(include_cursor, s);
}

void store_argument_in_slot(int slot) {
    clear_slot(text_slots[slot]);
    insert_chars(pad(), reinterpret_cast<const unsigned char*>(string_argument),
                 string_argument_length);
    text_slots[slot].length = string_argument_length;
}

void ent_F() {
    if (!read_string_argument() || failure_flag) return;
    // An empty argument searches again for the string before.
    if (string_argument_length > 0) store_argument_in_slot(SLOT_SEARCH);
    ent_N();
}

void ent_N() {
    for (int16_t i = 0; i < entity_count && !error_flag; ++i) search_step(0);
}

void cmd_REP() {
    const int32_t n = text_slots[SLOT_SEARCH].start ? text_slots[SLOT_SEARCH].length : 0;
    // The element before must be a search, and what it found must still be
    // at the cursor: an undone search (UM) also counts as a move, but leaves
    // the cursor where the text is not.
    if (previous_undo_kind != UNDO_MOVE || last_entity_kind != KIND_SEARCH || !found_text_at_cursor(n)) {
        show_error("Last command not search");
        return;
    }
    select_found_text(n);
    delete_range_to_slot(SLOT_REMOVED);
    insert_slot_at_cursor(SLOT_PASTE);
    mark_modified();
}

void select_found_text(int32_t n) {
    set_range_at_cursor();
    TextPos end = cursor + n;
    if (end > current_buffer->length + 1) end = current_buffer->length + 1;
    count_lines_forward(end);
    entity_range.end = end;
}
