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
// Function key numbers the editor itself acts on.
constexpr int16_t KEY_EXIT = 10;          // leaves the help screens
constexpr int16_t KEY_DO = 16;            // ends a text prompt, as keypad Enter does
constexpr int16_t KEY_PREV_SCREEN = 25;
constexpr int16_t KEY_NEXT_SCREEN = 26;
constexpr int16_t KEY_UP = 27;
constexpr int16_t KEY_LEFT = 28;
constexpr int16_t KEY_DOWN = 29;
constexpr int16_t KEY_RIGHT = 30;
constexpr int16_t KEY_KEYPAD_0 = 31;      // to 40 for keypad 9
constexpr int16_t KEY_KEYPAD_COMMA = 41;  // then minus and full stop
constexpr int16_t PREFIX_KEY = 44;        // then 45 to 47 for SS3 Q, R and S
constexpr int16_t KEY_KEYPAD_ENTER = 48;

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
