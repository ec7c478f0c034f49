#include "keys/keyboard.h"
#include <cstdlib>

int16_t prefix_flag{};
int16_t function_key_flag{};
int console_read_byte() { return {}; }
int console_byte_waiting() { return {}; }
int16_t read_key() { return {}; }
KeyCode get_key() { return {}; }
void reset_keyboard_state() {}
