#include "edit/learn.h"
#include <cstdlib>

int16_t learning{};
int16_t executing{};
KeyCode learned_key{};
KeyCode next_replayed_key() { return {}; }
void record_learned_key(const KeyCode& k) {}
void cmd_K() {}
void cmd_LK() {}
void cmd_LNE() {}
void cmd_LNL() {}
void cmd_SK() {}
void reset_learn_state() {}
