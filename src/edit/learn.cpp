#include "edit/learn.h"
#include <cstdlib>

int16_t learning{};
int16_t executing{};
KeyCode learned_key{};
KeyCode next_replayed_key() { return {}; }
void record_learned_key(const KeyCode& k) {}
void reset_learn_state() {}
