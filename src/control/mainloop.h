// The main loop and key dispatch.
#pragma once
#include <cstdint>
#include "keys/keyboard.h"

extern int16_t typed_count;
extern int16_t composition_done;

void main_iteration();
// Leaves the count in typed_count and returns the key after it, which the caller must still
// handle.
KeyCode read_count(KeyCode first_digit);
void write_count_digits(int16_t n);
void dispatch_key(KeyCode key);
void append_key_definition(KeyCode key);

void reset_mainloop_state();
