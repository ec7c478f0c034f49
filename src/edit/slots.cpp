/*
 * Moves text between the current buffer and the slots, then brings tracked positions, cursor and
 * window into line with it. Copy and delete work on entity_range, which must be computed
 * beforehand. The counts the store returns drive the shifting and the redrawing. Insertion marks
 * the buffer modified, deletion leaves that to its caller.
 */
#include "edit/slots.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/window.h"
#include "motion/entity.h"

void shift_tracked_positions(TextPos reference, int32_t delta) {
    shift_tracked(tracked_positions[current_main], reference, delta);
}

void copy_range_to_slot(int slot) {
    PadSlot& s = text_slots[slot];
    clear_slot(s);
    copy_text_to_slot(*current_buffer, entity_range.start, entity_range.end - entity_range.start, s);
}

void delete_range_to_slot(int slot) {
    if (slot >= 0) clear_slot(text_slots[slot]);
    if (error_flag) return;
    const TextPos start = entity_range.start;
    StoreChange change = remove_text(*current_buffer, start, entity_range.end - start,
                                     slot >= 0 ? &text_slots[slot] : nullptr);
    // The range's lines are the entity's count: the store does not read
    // what it deletes without keeping.
    change.lines = entity_range.end_line - entity_range.start_line;
    shift_tracked_positions(start, -change.removed);

    // With a range of 10 to 15 and the cursor at 15, five characters go and the cursor becomes 10.
    const bool at_cursor = cursor == start;
    if (!at_cursor) {
        // The range lay before the cursor, which moves back to its start.
        cursor -= change.removed;
        cursor_line -= change.lines;
    }
    show_removal(change, at_cursor);
    seek(*current_buffer, cursor);
    recompute_column(cursor);
}

void insert_slot_at_cursor(int slot) { insert_pad_text_at_cursor(text_slots[slot]); }

void insert_pad_text_at_cursor(const PadSlot& s) {
    const StoreChange change = insert_slot_text(*current_buffer, cursor, s);
    // An empty slot leaves the buffer unmarked. Otherwise the cursor stays in front of the
    // inserted text.
    if (change.inserted == 0) return;
    shift_tracked_positions(cursor, change.inserted);
    show_insertion(change);
    mark_modified();
}
