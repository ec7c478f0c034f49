// The current buffer and its editing state, and switching between the four
// main buffers.
#include "control/buffers.h"
#include "store/chars.h"

#include "command/executor.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/window.h"
#include "edit/learn.h"
#include "files/journal.h"

TextBuffer* current_buffer = &buffers[MAIN1];
int16_t current_main = 0;
TextPos cursor = 1;
int32_t cursor_line = 1;
EditContext edit_contexts[4]{};
int16_t modified[4]{};

void mark_modified() { modified[current_main] = 1; }

void clear_modified() { modified[current_main] = 0; }

void switch_buffer(int16_t n) {
    other_window = current_main;

    EditContext& old = edit_contexts[current_main];
    old.column = cursor_column;
    old.cursor = cursor;
    old.cursor_line = cursor_line;
    old.indent_column = indent_column;
    old.wrap_column = wrap_column;
    old.left_margin = left_margin;
    old.right_margin = right_margin;
    old.justify = justify;
    old.auto_indent = auto_indent;
    for (int c = 1; c <= LAST_COLUMN; ++c) old.tab_stops[c] = tab_stops[c];

    // Leave the old buffer in a reading pass, so that its lower window can be
    // drawn without copying its text again.
    if (current_buffer->writing_pass) {
        rewind_buffer(*current_buffer);
        seek(*current_buffer, cursor);
    }

    current_main = n;
    current_buffer = &buffers[n];
    // The highlight of a select range belongs to the buffer just left; the
    // main loop sets it again for a buffer that has a select point.
    if (write_attr != 0) set_write_attr(0);

    const EditContext& now = edit_contexts[n];
    cursor_column = now.column;
    if (cursor_column == 0) {
        // Never visited: it starts at the top and keeps the ruler just left.
        cursor = 1;
        cursor_column = 1;
        cursor_line = 1;
    } else {
        cursor = now.cursor;
        cursor_line = now.cursor_line;
        indent_column = now.indent_column;
        wrap_column = now.wrap_column;
        left_margin = now.left_margin;
        right_margin = now.right_margin;
        justify = now.justify;
        auto_indent = now.auto_indent;
        for (int c = 1; c <= LAST_COLUMN; ++c) tab_stops[c] = now.tab_stops[c];
        draw_ruler();
    }

    use_window(screen_layout.upper);
    write_row = cursor_row;
    windows_shown = 2;
    draw_status();
    redraw_lines(window_top, window_bottom);
    draw_other_status();
    draw_other_window();
}

void cmd_WI() {
    if (learning) {
        // A warning: the command string goes on.
        show_error("Warning:Recovery may not work");
        error_flag = 0;
        return;
    }
    // Replayed bytes belong to the buffer whose journal they came from.
    if (journals[current_main].replay_count != 0) return;
    if (command_count < 0 || command_count > 3) {
        show_error("Illegal window number");
        return;
    }
    switch_buffer(command_count);
}

void reset_buffers_state() {
    current_buffer = &buffers[MAIN1];
    current_main = 0;
    cursor = 1;
    cursor_line = 1;
    for (auto& c : edit_contexts) c = EditContext{};
    for (auto& m : modified) m = 0;
}
