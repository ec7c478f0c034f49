// Learning and replaying key sequences, and the key commands.
#pragma once
#include <cstdint>
#include "keys/keyboard.h"

// Recording: every key read from the keyboard is appended, as a record, to
// the slot of learned_key until learned_key itself is pressed.
extern int16_t learning;
extern KeyCode learned_key;

// Replay (LNE): keys come from the slot of replayed_key, from replay_offset
// (0-based) on; after each pass replays_to_do drops by one, and the replay
// starts over while it stays above 0 (so a count of 0 or 1 replays once).
extern int16_t executing;
extern KeyCode replayed_key;
extern int32_t replay_offset;
extern int16_t replays_to_do;
// The key get_key returned last came from a replay, not from the keyboard.
extern int16_t key_from_replay;

// While executing: the next key of the sequence being replayed, its flags
// set as typed.  When the slot holds no well-formed record at the offset,
// executing is cleared and the key returned has code -1: the caller then
// reads the keyboard instead.
KeyCode next_replayed_key();
// While learning: append the key's record to the learned sequence.
void record_learned_key(const KeyCode& k);
// The record of a key (2 or 4 characters) into out (at least 5 bytes),
// NUL-terminated; returns its length.
int format_key_record(const KeyCode& k, char* out);

void cmd_K();
void cmd_LK();
void cmd_LNE();
void cmd_LNL();
void cmd_SK();

void reset_learn_state();
