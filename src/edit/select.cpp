// Select, cut and paste.  EAP and GAP read their entity argument.
#include "edit/select.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/window.h"
#include "edit/slots.h"
#include "motion/entity.h"
#include "store/pad.h"
#include "store/text.h"

namespace {

// Adds the range's text to the end of the delete slot of its entity kind;
// cut also takes it out of the buffer.
void append_range(bool cut) {
    PadSlot& slot = text_slots[delete_slot_for_kind(last_entity_kind)];
    // An empty slot may share its start with the slot after it in PAD, and
    // shifting the starts after it would then leave that slot pointing at the
    // appended text: an empty slot is moved to the end of PAD first.
    if (slot.length == 0) clear_slot(slot);
    if (error_flag) return;

    TextBuffer& b = *current_buffer;
    const int32_t n = entity_range.end - entity_range.start;
    seek(pad(), slot.start + slot.length);
    seek(b, entity_range.start);
    copy_chars(b, pad(), n);
    slot.length += n;
    shift_slot_starts(slot.start, n);

    if (cut) {
        delete_range_to_slot(-1);
        if (n > 0) mark_modified();
    } else {
        seek(b, cursor);
    }
}

}  // namespace

void cmd_EAP() {
    if (!parse_entity_argument() || failure_flag) return;
    append_range(true);
}

void cmd_GAP() {
    if (!parse_entity_argument() || failure_flag) return;
    append_range(false);
}

void cmd_SEL() {
    TextPos& select_point = tracked_positions[current_main][TRACKED_SELECT];
    const bool was_set = select_point != 0;
    select_point = cursor;
    // A select point elsewhere highlighted text on other lines.
    if (was_set) redraw_lines(window_top, window_bottom);
    else redraw_lines(0, 0);
}
