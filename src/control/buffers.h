// The current buffer, its editing state, and switching between main buffers.
#pragma once
#include <cstdint>
#include "display/terminal.h"
#include "store/buffer.h"
#include "store/chars.h"

#include "control/current_field.h"
#include "display/ruler.h"

extern TextBuffer* current_buffer;
extern int16_t current_main;

// What one main buffer's editing needs besides its text: the cursor and the
// ruler.  A switch changes which record is current; nothing is copied.
struct MainBuffer {
    TextPos cursor = 0;      // 0 (with line and column): never current yet
    int32_t cursor_line = 0;
    Column column = 0;       // the cursor's display column
    RulerValues ruler;
};
extern MainBuffer main_buffers[4];
inline MainBuffer& current_record() { return main_buffers[current_main]; }

template <auto Member>
using CurrentBufferField = CurrentField<MainBuffer, current_record, Member>;
inline constexpr CurrentBufferField<&MainBuffer::cursor> cursor{};
inline constexpr CurrentBufferField<&MainBuffer::cursor_line> cursor_line{};
inline constexpr CurrentBufferField<&MainBuffer::column> cursor_column{};

extern int16_t modified[4];

void mark_modified();
void clear_modified();
void switch_buffer(int16_t n);
void cmd_WI();

void reset_buffers_state();
