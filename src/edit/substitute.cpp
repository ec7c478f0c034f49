// Substitute.  SUB reads /old/new/: the delimiter that closes the first
// string also opens the second.  Each replacement takes the occurrence into
// SLOT_REMOVED and puts the replacement (SLOT_REPLACEMENT) in its place, the cursor in front
// of it, so that UM can put the last one back.
#include "edit/substitute.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/window.h"
#include "edit/slots.h"
#include "motion/entity.h"
#include "motion/search.h"
#include "store/pad.h"
#include "store/text.h"

namespace {

// NS with the element's count and direction.  The first search accepts an
// occurrence at the cursor; each later one starts a character further on, so
// a replacement that holds the search string is found again, and the count
// bounds that.  Without a replacement ever set, each occurrence is deleted.
// Without a search string nothing is done: there is no occurrence to replace.
void substitute() {
    const int16_t count = command_count;
    const int16_t direction = command_direction;
    const int32_t n = text_slots[SLOT_SEARCH].start ? text_slots[SLOT_SEARCH].length : 0;
    bool replaced = false;
    for (int16_t i = 0; n > 0 && i < count; ++i) {
        set_range_at_cursor();
        entity_direction = direction;
        search_step(i == 0 ? 1 : 0);
        if (error_flag) break;
        show_move();
        select_found_text(n);
        delete_range_to_slot(SLOT_REMOVED);
        insert_slot_at_cursor(SLOT_REPLACEMENT);
        replaced = true;
    }
    if (replaced) {
        mark_modified();
    } else if (!error_flag) {
        // Nothing changed: UM must not take this for a substitution.
        undo_kind = UNDO_NONE;
    }
}

}  // namespace

void cmd_SUB() {
    if (!read_string_argument()) return;
    if (!failure_flag && string_argument_length > 0) store_argument_in_slot(SLOT_SEARCH);
    seek(com(), com().pos - 1);
    if (!read_string_argument() || failure_flag) return;
    if (string_argument_length > 0) store_argument_in_slot(SLOT_REPLACEMENT);
    substitute();
}

void cmd_NS() { substitute(); }
