/*
 * Connects the editor's output to the emulated screen: commands and typing leave bytes in the fake
 * platform, and sent moves them to the screen. Until a test calls sent, the screen shows the
 * earlier state.
 */
#include "support/screen_fixture.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/typing.h"
#include "store/pad.h"

void ScreenEditorTest::SetUp() {
    EditorTest::SetUp();
    start_like_editor();
}

void ScreenEditorTest::show_text(const std::string& t, TextPos p) {
    set_text(t);
    // Must follow set_text, which puts the cursor back to position 1, and precede the drawing.
    place_cursor(p);
    redraw_lines(window_top, window_bottom);
    sent();
}

void ScreenEditorTest::place_cursor(TextPos p) {
    std::string s = text();
    cursor = p;
    cursor_line = 1;
    int col = 1;
    for (TextPos q = 1; q < p; ++q) {
        char c = s[q - 1];
        if (c == '\n') {
            ++cursor_line;
            col = 1;
        } else if (c == '\t') {
            // On to the next stop of 1, 9, 17 and so on: column 3 gives (2 / 8 + 1) * 8 + 1 = 9,
            // and column 9 gives 17.
            col = ((col - 1) / 8 + 1) * 8 + 1;
        } else {
            ++col;
        }
    }
    cursor_column = col;
    seek(*current_buffer, p);
}

void ScreenEditorTest::type(const std::string& s) {
    for (unsigned char c : s) type_char(c);
    mark_modified();
}

void ScreenEditorTest::key(const std::string& commands) {
    error_flag = 0;
    run(commands);
}

std::string ScreenEditorTest::sent() {
    show_cursor_and_flush();
    std::string out = fake.take_output();
    screen.feed(out);
    return out;
}

std::string ScreenEditorTest::slot_text(int slot) {
    const PadSlot& s = text_slots[slot];
    // Start positions count from 1, so 0 can mark an unset slot and stay distinct from a set but
    // empty one.
    if (s.start == 0) return "<unset>";
    return text_of(pad()).substr(s.start - 1, s.length);
}
