#include "control/buffers.h"
#include <cstdlib>

TextBuffer* current_buffer{};
int16_t current_main{};
TextPos cursor{};
int32_t cursor_line{};
EditContext edit_contexts[4]{};
int16_t modified[4]{};
void mark_modified() {}
void clear_modified() {}
void switch_buffer(int16_t n) {}
void cmd_WI() {}
void reset_buffers_state() {}
