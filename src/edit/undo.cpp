// Undelete and undo.  None of these commands takes an argument.
#include "edit/undo.h"
#include <cstdint>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/window.h"
#include "edit/slots.h"
#include "motion/entity.h"
#include "store/pad.h"

namespace {



// The slot's text in front of the cursor, count times; an empty slot or a
// count of 0 does nothing at all.
void undelete(int slot) {
    for (int16_t i = command_count; i > 0; --i) insert_slot_at_cursor(slot);
}

// Moves the cursor over chars characters (a signed distance) and shows the
// move, as a character entity move would.
void move_by(int32_t chars) {
    set_range_at_cursor();
    const bool forward = chars > 0;
    const int32_t n = forward ? chars : -chars;
    entity_direction = forward ? 1 : -1;
    if (n <= INT16_MAX) {
        entity_count = static_cast<int16_t>(n);
        ent_C();
    } else {
        // A move over a whole large buffer (EB, BB) can exceed the character
        // entity's 16-bit count: the same range, computed at full width.
        TextBuffer& b = *current_buffer;
        if (forward) {
            TextPos end = cursor + n;
            if (end > b.length + 1) end = b.length + 1;
            entity_range.end = end;
            count_lines_forward(end);
        } else {
            TextPos start = cursor - n;
            if (start < 1) start = 1;
            entity_range.start = start;
            count_lines_backward(start);
        }
    }
    const int32_t moved = entity_range.end - entity_range.start;
    const int32_t lines = entity_range.end_line - entity_range.start_line;
    move_distance_chars = forward ? moved : -moved;
    move_distance_lines = forward ? lines : -lines;
    show_move();
}

// Takes out the last replacement and puts back what it replaced.
void undo_substitution() {
    const PadSlot& put_in = text_slots[SLOT_REPLACEMENT];
    set_range_at_cursor();
    entity_count = static_cast<int16_t>(put_in.start ? put_in.length : 0);
    ent_C();
    delete_range_to_slot(-1);
    if (entity_range.end != entity_range.start) mark_modified();
    insert_slot_at_cursor(SLOT_REMOVED);
}

}  // namespace

void cmd_UC() { undelete(SLOT_CHARACTER); }
void cmd_UL() { undelete(SLOT_LINE); }
void cmd_UU() { undelete(SLOT_REMOVED); }
void cmd_USR() { undelete(SLOT_PASTE); }
void cmd_UW() { undelete(SLOT_WORD); }
void cmd_UPAR() { undelete(SLOT_PARAGRAPH); }
void cmd_UPAG() { undelete(SLOT_PAGE); }
void cmd_USEN() { undelete(SLOT_SENTENCE); }

void cmd_UM() {
    switch (undo_record_stale ? 0 : previous_undo_kind) {
    case UNDO_MOVE:
        move_by(-move_distance_chars);
        // So that another UM undoes this one.
        undo_kind = UNDO_MOVE;
        break;
    case UNDO_SUBSTITUTE:
        undo_substitution();
        break;
    case UNDO_DELETE:
        undelete(delete_slot_for_kind(last_entity_kind));
        break;
    default:
        show_error("Last command cannot be undone");
        break;
    }
}
