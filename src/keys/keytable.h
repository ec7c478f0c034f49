// The key definition file and the expansion of key strings in COM.
#pragma once
#include <cstdint>
#include "keys/keyboard.h"
#include "store/pad.h"

// A line of the key definition file is read in pieces of at most this many
// characters, the line feed included.
constexpr int KEY_LINE_PIECE = 127;

// The slot of a key in its table (ordinary codes 128..255 have none: nullptr).
PadSlot* key_definition_slot(const KeyCode& k);
// Writes the key specifier of k ("GA066", "F027", ...) into out (at least
// 6 bytes), NUL-terminated.
void write_key_specifier(const KeyCode& k, char* out);
// Reads a key specifier from COM ([G] A|F ddd) for the key commands.
// Returns 1 with k filled in, or 0 after reporting "Incomplete command",
// "Command syntax error" or "Bad key number" (a number beyond its table).
int read_key_specifier(KeyCode& k);

void read_key_file(const char* name);
// One definition line: text starts at its "A" or "F" (after the "G" of a
// prefixed line); length counts its characters without the line feed.
void parse_key_line(int prefix, int function, const char* text, int length);
void expand_command_string(int32_t start);
int32_t insert_key_definition_text(const KeyCode& k);

void reset_keytable_state();
