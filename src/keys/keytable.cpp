#include "keys/keytable.h"
#include <cstdlib>

PadSlot* key_definition_slot(const KeyCode& k) { return {}; }
void write_key_specifier(const KeyCode& k, char* out) {}
void read_key_file(const char* name) {}
void parse_key_line(int prefix, int function, const char* text, int length) {}
void expand_command_string(int32_t start) {}
int32_t insert_key_definition_text(const KeyCode& k) { return {}; }
void reset_keytable_state() {}
