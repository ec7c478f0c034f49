// Learning and replaying key sequences, and the key commands.
#pragma once
#include <cstdint>
#include "keys/keyboard.h"

extern int16_t learning;
extern int16_t executing;
extern KeyCode learned_key;

// While executing: the next key of the sequence being replayed.
KeyCode next_replayed_key();
// While learning: append the key's record to the learned sequence.
void record_learned_key(const KeyCode& k);

void cmd_K();
void cmd_LK();
void cmd_LNE();
void cmd_LNL();
void cmd_SK();

void reset_learn_state();
