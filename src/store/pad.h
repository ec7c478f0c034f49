// Saved texts in the PAD buffer and the tracked positions of each main buffer.
#pragma once
#include "store/buffer.h"
#include "store/text.h"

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
// Moves the tracked positions of one main buffer past a change at reference
// of delta characters (negative: a deletion).
void shift_tracked(TextPos (&tracked)[TRACKED_COUNT], TextPos reference, int32_t delta);

// The text part of moving ranges between a buffer and PAD.  The slot is
// cleared by the caller first where it is to receive the text.
// Copies n characters from start into the slot (already cleared).
void copy_text_to_slot(TextBuffer& b, TextPos start, int32_t n, PadSlot& slot);
// Deletes n characters at start, keeping them in the slot (already cleared)
// unless it is null; the buffer is left at start.
StoreChange remove_text(TextBuffer& b, TextPos start, int32_t n, PadSlot* keep);
// Puts the slot's text into b at at, counting its line feeds; the buffer is
// left at at.  Nothing is inserted for a slot never set or empty.
StoreChange insert_slot_text(TextBuffer& b, TextPos at, const PadSlot& slot);

void reset_pad_state();
