/*
 * Keeps saved texts in the PAD buffer and moves text between PAD and other buffers. The slot
 * tables all point into that one buffer, so a deletion there shifts the later starts in every
 * table. Storing has an order: clear_slot drops the old text and leaves PAD at its end, the new
 * text is appended there, and the length is set last. Tracked positions are not touched by these
 * moves; shift_tracked is a separate call.
 */
#include "store/pad.h"
#include <cstring>

PadSlot text_slots[TEXT_SLOT_COUNT]{};
PadSlot key_table_plain[CODE_KEY_SLOTS]{};
PadSlot key_table_function[FUNCTION_KEY_SLOTS]{};
PadSlot key_table_prefixed[CODE_KEY_SLOTS]{};
PadSlot key_table_prefixed_function[FUNCTION_KEY_SLOTS]{};
TextPos tracked_positions[4][TRACKED_COUNT]{};

namespace {

// The comparison is strict, so a slot that begins exactly at position keeps its start; a start of
// 0 means never set and must stay 0.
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
    // The slot's own start is not shifted, so it still serves the seek below. For a slot at 10 of
    // length 5, a start of 15 becomes 10.
    shift_slot_starts(slot.start, -slot.length);
    seek(pad(), slot.start);
    delete_chars(pad(), slot.length);
}

void clear_slot(PadSlot& slot) {
    delete_slot_text(slot);
    // Text appended at the end of PAD lies behind all the others, so storing it needs no shift of
    // their starts.
    slot.start = pad().length + 1;
    slot.length = 0;
    seek(pad(), pad().length + 1);
}

void store_string_in_slot(PadSlot& slot, const char* s) {
    clear_slot(slot);
    insert_string(pad(), s);
    slot.length = static_cast<int32_t>(std::strlen(s));
}

void shift_tracked(TextPos (&tracked)[TRACKED_COUNT], TextPos reference, int32_t delta) {
    for (TextPos& t : tracked) {
        if (t > reference) {
            // With reference 10 and delta -5, position 20 becomes 15, while 12 would become 7 and
            // is held at 10.
            TextPos moved = t + delta;
            t = moved > reference ? moved : reference;
        }
    }
}

// Relies on PAD still standing where clear_slot left it, since the copy goes in at PAD's current
// position.
void copy_text_to_slot(TextBuffer& b, TextPos start, int32_t n, PadSlot& slot) {
    seek(b, start);
    copy_chars(b, pad(), n);
    slot.length = n;
}

StoreChange remove_text(TextBuffer& b, TextPos start, int32_t n, PadSlot* keep) {
    StoreChange change;
    change.at = start;
    change.removed = n;
    seek(b, start);
    if (keep) {
        copy_chars(b, pad(), n);
        // The copy moved b on by n, so it must go back before the deletion.
        seek(b, start);
    }
    // The last byte is taken on its own: the refresh needs to know whether
    // the range ended at the start of a line.
    if (n > 0) {
        delete_chars(b, n - 1);
        change.last_removed = delete_char(b);
    }
    if (keep) keep->length = n;
    return change;
}

StoreChange insert_slot_text(TextBuffer& b, TextPos at, const PadSlot& s) {
    StoreChange change;
    change.at = at;
    seek(b, at);
    if (s.start == 0) return change;
    seek(pad(), s.start);
    const int32_t n = s.length;
    if (n == 0) return change;
    copy_chars(pad(), b, n);
    // Each hit leaves b just past the line feed, so the next search goes on from there until at +
    // n.
    seek(b, at);
    while (find_char_forward(b, '\n', at + n)) ++change.lines;
    seek(b, at);
    change.inserted = n;
    return change;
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
