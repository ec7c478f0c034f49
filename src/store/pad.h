// Saved texts in the PAD buffer and the tracked positions of each main buffer.
#pragma once
#include "store/buffer.h"
#include "store/text.h"

struct PadSlot {
    TextPos start = 0;   // 0: never set
    int32_t length = 0;
};

// The ten text slots.
constexpr int SLOT_SEARCH = 0;       // the search string
constexpr int SLOT_CHARACTER = 1;    // deleted with C
constexpr int SLOT_LINE = 2;         // deleted with L and EL
constexpr int SLOT_REMOVED = 3;      // deleted with BB, EB, M, V, F or N; replaced text; blanks a fill took out
constexpr int SLOT_PASTE = 4;        // deleted with SR; the paste text
constexpr int SLOT_WORD = 5;         // deleted with W
constexpr int SLOT_REPLACEMENT = 6;  // the replacement of a substitution
constexpr int SLOT_PARAGRAPH = 7;    // deleted with PAR
constexpr int SLOT_PAGE = 8;         // deleted with PAG
constexpr int SLOT_SENTENCE = 9;     // deleted with SEN
constexpr int TEXT_SLOT_COUNT = 10;
extern PadSlot text_slots[TEXT_SLOT_COUNT];
// Key definition tables, by [prefix][function]: one slot per ordinary code
// below 128, one per function key number.
constexpr int CODE_KEY_SLOTS = 128;
constexpr int FUNCTION_KEY_SLOTS = 49;
extern PadSlot key_table_plain[CODE_KEY_SLOTS];
extern PadSlot key_table_function[FUNCTION_KEY_SLOTS];
extern PadSlot key_table_prefixed[CODE_KEY_SLOTS];
extern PadSlot key_table_prefixed_function[FUNCTION_KEY_SLOTS];

constexpr int TRACKED_COUNT = 13;
// Per main buffer: 0 the select point, 1..10 the marks, 11 and 12 for fill.
constexpr int TRACKED_SELECT = 0;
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
