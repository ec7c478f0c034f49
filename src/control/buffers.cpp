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
MainBuffer main_buffers[4]{{1, 1, 1, {}}, {}, {}, {}};
int16_t modified[4]{};

RulerValues& current_ruler() { return current_record().ruler; }

void mark_modified() { modified[current_main] = 1; }

void clear_modified() { modified[current_main] = 0; }

void switch_buffer(int16_t n) {
    other_window = current_main;

    // Leave the old buffer in a reading pass, so that its lower window can be
    // drawn without copying its text again.
    if (current_buffer->writing_pass) {
        rewind_buffer(*current_buffer);
        seek(*current_buffer, cursor);
    }

    const RulerValues& ruler_left = current_ruler();
    current_main = n;
    current_buffer = &buffers[n];
    // The highlight of a select range belongs to the buffer just left; the
    // main loop sets it again for a buffer that has a select point.
    if (write_attr != 0) set_write_attr(0);

    MainBuffer& now = current_record();
    if (now.cursor == 0) {
        // Never current: it starts at the top and keeps the ruler just left.
        now.cursor = 1;
        now.cursor_line = 1;
        now.column = 1;
        if (&now.ruler != &ruler_left) now.ruler = ruler_left;
    } else {
        draw_ruler();
    }

    use_window(screen_layout.upper);
    set_write_position(cursor_row, cursor_column);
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
    // The rulers are the ruler's own to reset.
    for (auto& m : main_buffers) {
        m.cursor = 0;
        m.cursor_line = 0;
        m.column = 0;
    }
    main_buffers[0].cursor = 1;
    main_buffers[0].cursor_line = 1;
    main_buffers[0].column = 1;
    for (auto& m : modified) m = 0;
}
