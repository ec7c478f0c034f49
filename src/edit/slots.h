// Editing commands' use of the text slots: a range of the current buffer
// cut or copied to a slot, a slot put in at the cursor, with the cursor
// moved and the window refreshed from what the store reports it changed.
#pragma once
#include <cstdint>
#include "store/pad.h"

// Moves the current main buffer's tracked positions past a change.
void shift_tracked_positions(TextPos reference, int32_t delta);
// The entity range to the slot (slot -1: only deleted).
void copy_range_to_slot(int slot);
void delete_range_to_slot(int slot);
void insert_slot_at_cursor(int slot);
// The same for any slot of PAD (a key definition, for SK).
void insert_pad_text_at_cursor(const PadSlot& slot);
