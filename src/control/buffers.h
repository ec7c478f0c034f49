// The current buffer, its editing state, and switching between main buffers.
#pragma once
#include <cstdint>
#include "display/terminal.h"
#include "store/buffer.h"
#include "store/chars.h"

extern TextBuffer* current_buffer;
extern int16_t current_main;
extern TextPos cursor;
extern int32_t cursor_line;
// The cursor's display column is the direct channel's write column.
inline Column& cursor_column = write_column;

struct EditContext {
    Column column = 0;       // 0: the buffer has never been left
    TextPos cursor = 0;
    int32_t cursor_line = 0;
    int16_t indent_column = 0;
    int16_t wrap_column = 0;
    int16_t left_margin = 0;
    int16_t right_margin = 0;
    int16_t justify = 0;
    int16_t auto_indent = 0;
    int16_t tab_stops[LAST_COLUMN + 1] = {};
};
extern EditContext edit_contexts[4];
extern int16_t modified[4];

void mark_modified();
void clear_modified();
void switch_buffer(int16_t n);
void cmd_WI();

void reset_buffers_state();
