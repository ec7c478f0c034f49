// Saved texts in the PAD buffer and the tracked positions of each main buffer.
#pragma once
#include "store/buffer.h"

struct PadSlot {
    TextPos start = 0;   // 0: never set
    int32_t length = 0;
};

constexpr int TEXT_SLOT_COUNT = 10;
extern PadSlot text_slots[TEXT_SLOT_COUNT];
// Key definition tables, by [prefix][function]: 128, 49, 128, 49 slots.
extern PadSlot key_table_plain[128];
extern PadSlot key_table_function[49];
extern PadSlot key_table_prefixed[128];
extern PadSlot key_table_prefixed_function[49];

constexpr int TRACKED_COUNT = 13;
// Per main buffer: 0 the select point, 1..10 the marks, 11 and 12 for fill.
extern TextPos tracked_positions[4][TRACKED_COUNT];

PadSlot& key_slot(int prefix, int function, int index);
int key_table_size(int function);

void shift_slot_starts(TextPos position, int32_t delta);
void delete_slot_text(PadSlot& slot);
void clear_slot(PadSlot& slot);
void store_string_in_slot(PadSlot& slot, const char* s);
void shift_tracked_positions(TextPos reference, int32_t delta);
void copy_range_to_slot(int slot);
void delete_range_to_slot(int slot);
void insert_slot_at_cursor(int slot);
// The same for any slot of PAD (a key definition, for SK).
void insert_pad_text_at_cursor(const PadSlot& slot);

void reset_pad_state();
