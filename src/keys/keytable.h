// The key definition file and the expansion of key strings in COM.
#pragma once
#include <cstdint>
#include "keys/keyboard.h"
#include "store/pad.h"

// The slot of a key in its table (ordinary codes 128..255 have none: nullptr).
PadSlot* key_definition_slot(const KeyCode& k);
// Writes the key specifier of k ("GA066", "F027", ...) into out (at least
// 6 bytes), NUL-terminated.
void write_key_specifier(const KeyCode& k, char* out);

void read_key_file(const char* name);
void parse_key_line(int prefix, int function, const char* text, int length);
void expand_command_string(int32_t start);
int32_t insert_key_definition_text(const KeyCode& k);

void reset_keytable_state();
