#include "store/pad.h"
#include <cstring>
#include "control/buffers.h"
#include "display/status.h"
#include "display/window.h"
#include "motion/entity.h"
#include "store/text.h"

PadSlot text_slots[TEXT_SLOT_COUNT]{};
PadSlot key_table_plain[CODE_KEY_SLOTS]{};
PadSlot key_table_function[FUNCTION_KEY_SLOTS]{};
PadSlot key_table_prefixed[CODE_KEY_SLOTS]{};
PadSlot key_table_prefixed_function[FUNCTION_KEY_SLOTS]{};
TextPos tracked_positions[4][TRACKED_COUNT]{};

namespace {

template <int N>
void shift_table(PadSlot (&table)[N], TextPos position, int32_t delta) {
    for (PadSlot& s : table)
        if (s.start != 0 && s.start > position) s.start += delta;
}

}  // namespace

PadSlot& key_slot(int prefix, int function, int index) {
    if (prefix) return function ? key_table_prefixed_function[index] : key_table_prefixed[index];
    return function ? key_table_function[index] : key_table_plain[index];
}

int key_table_size(int function) { return function ? FUNCTION_KEY_SLOTS : CODE_KEY_SLOTS; }

void shift_slot_starts(TextPos position, int32_t delta) {
    shift_table(text_slots, position, delta);
    shift_table(key_table_plain, position, delta);
    shift_table(key_table_function, position, delta);
    shift_table(key_table_prefixed, position, delta);
    shift_table(key_table_prefixed_function, position, delta);
}

void delete_slot_text(PadSlot& slot) {
    if (slot.start == 0) return;
    shift_slot_starts(slot.start, -slot.length);
    seek(pad(), slot.start);
    delete_chars(pad(), slot.length);
}

void clear_slot(PadSlot& slot) {
    delete_slot_text(slot);
    slot.start = pad().length + 1;
    slot.length = 0;
    seek(pad(), pad().length + 1);
}

void store_string_in_slot(PadSlot& slot, const char* s) {
    clear_slot(slot);
    insert_string(pad(), s);
    slot.length = static_cast<int32_t>(std::strlen(s));
}

void shift_tracked_positions(TextPos reference, int32_t delta) {
    for (TextPos& t : tracked_positions[current_main]) {
        if (t > reference) {
            TextPos moved = t + delta;
            t = moved > reference ? moved : reference;
        }
    }
}

void copy_range_to_slot(int slot) {
    PadSlot& s = text_slots[slot];
    clear_slot(s);
    int32_t n = entity_range.end - entity_range.start;
    seek(*current_buffer, entity_range.start);
    copy_chars(*current_buffer, pad(), n);
    s.length = n;
}

void delete_range_to_slot(int slot) {
    if (slot >= 0) clear_slot(text_slots[slot]);
    if (error_flag) return;
    TextBuffer& b = *current_buffer;
    const TextPos start = entity_range.start;
    const int32_t n = entity_range.end - start;
    const int32_t lines = entity_range.end_line - entity_range.start_line;

    seek(b, start);
    if (slot >= 0) {
        copy_chars(b, pad(), n);
        seek(b, start);
    }
    // The last byte is taken on its own: the refresh needs to know whether
    // the range ended at the start of a line.
    int last = -1;
    if (n > 0) {
        delete_chars(b, n - 1);
        last = delete_char(b);
    }
    if (slot >= 0) text_slots[slot].length = n;
    shift_tracked_positions(start, -n);

    const int16_t below = window_bottom;
    const int16_t above = static_cast<int16_t>(-window_top);
    if (cursor == start) {
        // The text after the range moves up under the cursor.
        if (lines > 0 && lines < below) {
            if (cursor_column != 1) {
                scroll_window(static_cast<int16_t>(lines), 1, below);
                redraw_lines(0, 0);
            } else {
                scroll_window(static_cast<int16_t>(lines), 0, below);
                // The line that moved up under the cursor began before the
                // range end; what is left of it starts at the cursor.
                if (last != '\n') redraw_lines(0, 0);
            }
            redraw_lines(static_cast<int16_t>(below - lines + 1), below);
        } else if (lines > 0) {
            redraw_lines(0, below);
        } else {
            redraw_lines(0, 0);
        }
    } else {
        // The range lay before the cursor, which moves back to its start.
        cursor -= n;
        cursor_line -= lines;
        if (lines > 0 && lines < above) {
            scroll_window(static_cast<int16_t>(-lines), window_top, -1);
            redraw_lines(0, 0);
            redraw_lines(window_top, static_cast<int16_t>(window_top + lines - 1));
        } else if (lines > 0) {
            redraw_lines(window_top, 0);
        } else {
            redraw_lines(0, 0);
        }
    }
    seek(b, cursor);
    recompute_column(cursor);
}

void insert_slot_at_cursor(int slot) { insert_pad_text_at_cursor(text_slots[slot]); }

void insert_pad_text_at_cursor(const PadSlot& s) {
    TextBuffer& b = *current_buffer;
    seek(b, cursor);
    if (s.start == 0) return;
    seek(pad(), s.start);
    const int32_t n = s.length;
    if (n == 0) return;
    shift_tracked_positions(cursor, n);
    copy_chars(pad(), b, n);
    seek(b, cursor);

    int32_t lines = 0;
    while (find_char_forward(b, '\n', cursor + n)) ++lines;
    seek(b, cursor);

    const int16_t below = window_bottom;
    if (lines > 0 && lines < below) {
        scroll_window(static_cast<int16_t>(-lines), 0, below);
        redraw_lines(0, static_cast<int16_t>(lines));
    } else if (lines > 0) {
        redraw_lines(0, below);
    } else {
        redraw_lines(0, 0);
    }
    mark_modified();
}

void reset_pad_state() {
    for (PadSlot& s : text_slots) s = PadSlot{};
    for (PadSlot& s : key_table_plain) s = PadSlot{};
    for (PadSlot& s : key_table_function) s = PadSlot{};
    for (PadSlot& s : key_table_prefixed) s = PadSlot{};
    for (PadSlot& s : key_table_prefixed_function) s = PadSlot{};
    for (auto& row : tracked_positions)
        for (TextPos& t : row) t = 0;
}
