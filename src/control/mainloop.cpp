#include "control/mainloop.h"
#include <cstdlib>

int16_t typed_count{};
int16_t composition_done{};
void main_iteration() {}
KeyCode read_count(KeyCode first_digit) { return {}; }
void write_count_digits(int16_t n) {}
void dispatch_key(KeyCode key) {}
void append_key_definition(KeyCode key) {}
void reset_mainloop_state() {}
