#include "command/executor.h"
#include <cstdlib>

int16_t command_count{};
int16_t command_direction{};
int16_t current_direction{};
unsigned char last_char{};
char string_argument[129]{};
int16_t failure_flag{};
int16_t undo_kind{};
int16_t previous_undo_kind{};
int32_t move_distance_chars{};
int32_t move_distance_lines{};
bool com_exhausted() { return {}; }
void execute_commands(TextPos start, int16_t resume) {}
void execute_command() {}
int16_t read_number() { return {}; }
int read_string_argument() { return {}; }
void set_range_at_cursor() {}
void reset_executor_state() {}
