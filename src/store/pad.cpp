#include "store/pad.h"
#include <cstdlib>

PadSlot text_slots[TEXT_SLOT_COUNT]{};
PadSlot key_table_plain[128]{};
PadSlot key_table_function[49]{};
PadSlot key_table_prefixed[128]{};
PadSlot key_table_prefixed_function[49]{};
TextPos tracked_positions[4][TRACKED_COUNT]{};
PadSlot& key_slot(int prefix, int function, int index) { static PadSlot s; return s; }
int key_table_size(int function) { return {}; }
void shift_slot_starts(TextPos position, int32_t delta) {}
void delete_slot_text(PadSlot& slot) {}
void clear_slot(PadSlot& slot) {}
void store_string_in_slot(PadSlot& slot, const char* s) {}
void shift_tracked_positions(TextPos reference, int32_t delta) {}
void copy_range_to_slot(int slot) {}
void delete_range_to_slot(int slot) {}
void insert_slot_at_cursor(int slot) {}
void reset_pad_state() {}
