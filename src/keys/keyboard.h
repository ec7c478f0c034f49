// Keyboard input: console bytes decoded into keys, the prefix key, the
// status refresh while the user pauses, the clearing of the message line.
#pragma once
#include <cstdint>

struct KeyCode {
    int16_t code = 0;              // byte 1..255, or function key number 0..48
    int16_t prefix_flag = 0;
    int16_t function_key_flag = 0;
};

constexpr int16_t FUNCTION_KEY_BASE = 256;
constexpr int16_t PREFIX_KEY = 44;

// The flags of the key get_key returned last.
extern int16_t prefix_flag;
extern int16_t function_key_flag;

int console_read_byte();
int console_byte_waiting();
// Takes every byte waiting at the console into the type-ahead queue (read
// before the console's own) and the first Ctrl-C out of it: true when there
// was one.  The look for Ctrl-C while a command string runs.
bool keyboard_interrupt_typed();

int16_t read_key();
KeyCode get_key();

void reset_keyboard_state();
