// The executor of command strings held in COM.
#pragma once
#include <cstdint>
#include "store/buffer.h"

extern int16_t command_count;
extern int16_t command_direction;
extern int16_t current_direction;
extern unsigned char last_char;
extern char string_argument[129];
// Characters in string_argument (it may hold NUL bytes of its own).
extern int16_t string_argument_length;
extern int16_t failure_flag;
// Undo kinds: what UM can take back of the element before it.
constexpr int16_t UNDO_NONE = 0;
constexpr int16_t UNDO_MOVE = 1;
constexpr int16_t UNDO_SUBSTITUTE = 2;
constexpr int16_t UNDO_DELETE = 3;
extern int16_t undo_kind;
extern int16_t previous_undo_kind;
extern int32_t move_distance_chars;
extern int32_t move_distance_lines;
// Set by typing, which is no element and changes the text and the cursor
// behind the record of the element before; cleared by the next element
// recorded.  While it is set UM finds nothing to undo.
extern bool undo_record_stale;

constexpr int16_t NOT_FAILING = 0;
constexpr int16_t FAILING = 1;
constexpr int STRING_ARGUMENT_MAX = 128;
// How deep groups, conditionals and command files may nest in one another:
// far beyond what a key or a command file needs, well within the stack.
constexpr int MAX_NESTING = 1000;

// COM's position is past its end.
bool com_exhausted();
void execute_commands(TextPos start, int16_t resume);
void execute_command();
int16_t read_number();
// An optional sign and count at the start of an element or an entity, c being
// its first character: "+" or "-" sets direction, digits are read into count
// (counted says whether there were any), and c ends as the character after
// them.  False when the string ends right after the sign, reported as a
// syntax error.
bool read_sign_and_count(int& c, int16_t& direction, int16_t& count, bool& counted);
int read_string_argument();
void set_range_at_cursor();

void reset_executor_state();
