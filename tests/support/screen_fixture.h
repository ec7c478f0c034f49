// EditorTest with a terminal emulator on the editor's output: the text is
// drawn in the window and the tests look at what a person would see.
#pragma once
#include <string>
#include "store/buffer.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

class ScreenEditorTest : public EditorTest {
protected:
    // utf8 as for Screen: false where Latin-1 bytes must show as themselves.
    explicit ScreenEditorTest(bool utf8 = true) : screen(24, 80, utf8) {}

    Screen screen;

    void SetUp() override;   // also sets up as the editor starts

    // The text drawn in the window with the cursor at position p, as a person
    // would see it before the next key.
    void show_text(const std::string& t, TextPos p = 1);
    // Cursor, line and display column of position p, counted here from the
    // text (TAB to the default stops) so that the tests do not lean on the
    // movement code.
    void place_cursor(TextPos p);
    // Typed as the main loop types printable keys.
    void type(const std::string& s);
    // A command string as a key runs it: the main loop clears the error flag
    // first.
    void key(const std::string& commands);
    // Everything sent since the last call, also fed to the screen.
    std::string sent();
    // The text a pad slot holds, "<unset>" for one never set.
    std::string slot_text(int slot);
};
