// The status, mode and message lines as a person sees them, and the bytes
// an update costs.
#include <gtest/gtest.h>
#include <string>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/learn.h"
#include "edit/typing.h"
#include "files/loadsave.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// The emulator is 132 columns wide even where the editor uses 80, so anything drawn past the
// editor's edge would be seen. It lives as long as the test, so a partial update lands on top of
// what was drawn before, as on a terminal.
class StatusTest : public EditorTest {
protected:
    Screen screen{24, 132};

    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        // The mode line is drawn from these four flags, so they get known values before anything
        // is shown.
        current_direction = 1;
        replace_mode = 0;
        learning = 0;
        executing = 0;
        term_setup();
        screen_reset();
    }
    // Flushes and takes the output, so a second call returns only the bytes produced since the
    // first.
    std::string sent() {
        term_flush();
        return fake.take_output();
    }
    void show() { screen.feed(sent()); }
    // Drawing a status or message line moves the write position and changes the attribute for its
    // own use. Both have to be put back, or the next text would be written in the wrong place and
    // rendition.
    void expect_cursor_untouched(int16_t row, int16_t column, int16_t attr) {
        EXPECT_EQ(write_row, row);
        EXPECT_EQ(write_column, column);
        EXPECT_EQ(write_attr, attr);
    }
};

TEST_F(StatusTest, StartUpLinesHoldTheirFieldsAtTheirColumns) {
    // A rendition other than normal is current, to show that the lines neither take it over nor
    // lose it.
    set_write_attr(ATTR_REVERSE);
    draw_status();
    show();
    EXPECT_EQ(screen.text(1, 1, 7), " File: ");
    EXPECT_EQ(screen.text(1, 42, 49), "Column=1");
    EXPECT_EQ(screen.text(1, 55, 60), "Line=1");
    EXPECT_EQ(screen.text(1, 70, 77), "Buffer=0");
    EXPECT_EQ(screen.row(23), " Forward  Insert");
    for (int col = 1; col <= 80; ++col) {
        EXPECT_TRUE(screen.cell(1, col).reverse && screen.cell(1, col).bold) << col;
        EXPECT_TRUE(screen.cell(23, col).reverse) << col;
        EXPECT_FALSE(screen.cell(23, col).bold) << col;
    }
    // The bar ends at the editor's width of 80.
    EXPECT_FALSE(screen.cell(1, 81).reverse);
    expect_cursor_untouched(12, 1, ATTR_REVERSE);
    // What was drawn is also recorded, for later updates to compare with.
    EXPECT_EQ(status_shown.column, 1);
    EXPECT_EQ(status_shown.line, 1);
}

TEST_F(StatusTest, NamedModifiedBufferAndAWideScreen) {
    screen_width = 132;
    const std::string name = "a-rather-long-directory/with-a-file-name.txt";
    file_bindings[0].output_name = name.c_str();
    modified[0] = 1;
    cursor_line = 123456;
    cursor_column = 77;
    current_main = 0;
    current_direction = -1;
    replace_mode = 1;
    learning = 1;
    draw_status();
    show();
    // The field is 41 columns wide: 7 for "*File: " and 34 for the name, whose end is cut off so
    // that it does not run into the Column field.
    EXPECT_EQ(screen.text(1, 1, 41), "*File: " + name.substr(0, 34));
    EXPECT_EQ(screen.text(1, 42, 54), "Column=77    ");
    EXPECT_EQ(screen.text(1, 55, 69), "Line=123456    ");
    EXPECT_EQ(screen.row(23), " Reverse  Replace  Learning");
    EXPECT_TRUE(screen.cell(1, 132).reverse);
    EXPECT_TRUE(screen.cell(23, 132).reverse);
    EXPECT_EQ(cursor_column, 77);

    executing = 1;   // executing is shown in preference to learning
    draw_status();
    show();
    EXPECT_EQ(screen.text(23, 20, 29), "Executing ");
}

TEST_F(StatusTest, DrawStatusClearsTheMessageLineButNotTheFlag) {
    show_message("still here");
    ASSERT_EQ(message_shown, 1);
    draw_status();
    show();
    EXPECT_EQ(screen.row(24), "");
    EXPECT_EQ(message_shown, 1);
}

TEST_F(StatusTest, UpdateSendsNothingWhenNothingChanged) {
    draw_status();
    update_status();   // the mode fields are taken over once
    // Throws away the bytes of the full drawing and of the first update, so that only the idle
    // update is measured.
    sent();
    update_status();
    EXPECT_EQ(sent(), "");
}

TEST_F(StatusTest, UpdateRedrawsOnlyTheFieldsThatChanged) {
    cursor_column = 100;
    draw_status();
    update_status();
    show();
    ASSERT_EQ(screen.text(1, 42, 54), "Column=100   ");

    // "Column=9" is two characters shorter than "Column=100". Without blanks written up to column
    // 54 the field would read "Column=900".
    cursor_column = 9;
    update_status();
    std::string out = sent();
    screen.feed(out);
    EXPECT_EQ(screen.text(1, 42, 54), "Column=9     ");
    EXPECT_TRUE(screen.cell(1, 54).reverse);
    // Searching the bytes, not the screen, shows that the unchanged fields were not sent again.
    EXPECT_EQ(out.find("Line"), std::string::npos);
    EXPECT_EQ(out.find("File"), std::string::npos);
    EXPECT_EQ(cursor_column, 9);

    cursor_line = 4321;
    modified[0] = 1;
    update_status();
    show();
    EXPECT_EQ(screen.text(1, 1, 1), "*");
    EXPECT_EQ(screen.text(1, 55, 69), "Line=4321      ");

    // Going from 4321 to 7 would leave "Line=7321" if the rest of the field were not blanked.
    cursor_line = 7;
    modified[0] = 0;
    update_status();
    show();
    EXPECT_EQ(screen.text(1, 1, 1), " ");
    EXPECT_EQ(screen.text(1, 55, 69), "Line=7         ");
}

TEST_F(StatusTest, PromptColumnIsNotTakenForTheCursorsColumn) {
    cursor_column = 15;
    draw_status();
    update_status();
    // A prompt on the message line waits for a key: the write position
    // stands after its text, but the cursor of the text has not moved.
    int16_t row, attr;
    // Columns have a wider type than rows, because a line may run past column 32767.
    Column column;
    {
        // The prompt counts as open until this block ends, and meanwhile the write position
        // belongs to it and not to the text.
        PromptHoldsCursor prompt;
        save_write_state(&row, &column, &attr, 24, 7, ATTR_BOLD);
        modified[0] = 1;
        update_status();
        restore_write_state(row, column, attr);
    }
    show();
    EXPECT_EQ(screen.text(1, 42, 54), "Column=15    ");
    EXPECT_EQ(screen.text(1, 1, 1), "*") << "the other fields still follow";
}

TEST_F(StatusTest, ModeLineDrawnWholeIsNotRedrawnFromStaleRecords) {
    draw_status();
    update_status();
    show();
    // Replace mode on, the whole status drawn, replace mode off again, all
    // before the next update (as :OS:RF:OS in one command string).
    replace_mode = 1;
    learning = 1;
    // The full drawing puts "Replace" on the screen, while the last update had recorded insert
    // mode. Compared with that older record, insert mode would look unchanged and "Replace" would
    // stay, so the full drawing has to renew or void the record.
    draw_status();
    replace_mode = 0;
    learning = 0;
    update_status();
    show();
    EXPECT_EQ(screen.row(23), " Forward  Insert");
}

TEST_F(StatusTest, LearningAndExecutingFieldFollowsBothFlags) {
    draw_status();
    executing = 1;
    update_status();
    // The replay ends and learning starts before the next update (a
    // replayed key that starts learning): the field must say Learning.
    executing = 0;
    learning = 1;
    // One field serves both flags, and both changed since the last update. Blanking it for the
    // flag that went off, after drawing the one that went on, would leave it empty.
    update_status();
    show();
    EXPECT_EQ(screen.text(23, 20, 29), "Learning  ");
    // And back: learning ends as a replay starts.
    learning = 0;
    executing = 1;
    update_status();
    show();
    EXPECT_EQ(screen.text(23, 20, 29), "Executing ");
    executing = 0;
    update_status();
    show();
    EXPECT_EQ(screen.row(23), " Forward  Insert");
}

TEST_F(StatusTest, ModeFieldsFollowTheirFlags) {
    draw_status();
    update_status();
    show();

    replace_mode = 1;
    current_direction = -1;
    update_status();
    show();
    EXPECT_EQ(screen.row(23), " Reverse  Replace");

    replace_mode = 0;
    current_direction = 1;
    update_status();
    show();
    EXPECT_EQ(screen.row(23), " Forward  Insert");
    // "Replace" reaches column 17 and "Insert" only 16, so this cell was blanked, and the blank
    // has to keep the bar's reverse video.
    EXPECT_TRUE(screen.cell(23, 17).reverse);

    learning = 1;
    update_status();
    show();
    EXPECT_EQ(screen.text(23, 20, 29), "Learning  ");
    learning = 0;
    update_status();
    show();
    EXPECT_EQ(screen.row(23), " Forward  Insert");

    executing = 1;
    update_status();
    show();
    EXPECT_EQ(screen.text(23, 20, 29), "Executing ");
    executing = 0;
    update_status();
    show();
    EXPECT_EQ(screen.row(23), " Forward  Insert");
    // Columns 20 to 29 were written and blanked twice by now; blanks in normal rendition would
    // leave a hole in the bar.
    for (int col = 1; col <= 80; ++col) EXPECT_TRUE(screen.cell(23, col).reverse) << col;
    expect_cursor_untouched(12, 1, 0);
}

TEST_F(StatusTest, SecondStatusLine) {
    // No buffer has been given to the other window yet, so the row is a bar of blanks.
    draw_other_status();
    show();
    for (int col = 1; col <= 80; ++col) EXPECT_TRUE(screen.cell(14, col).reverse) << col;
    EXPECT_EQ(screen.row(14), "");

    const std::string name = "0123456789012345678901234567890123456789";
    file_bindings[2].output_name = name.c_str();
    modified[2] = 1;
    // Buffer 2 is not the current one, so its cursor is taken from these saved values and not from
    // the live globals.
    main_buffers[2].column = 17;
    main_buffers[2].cursor_line = 250;
    other_window = 2;
    draw_other_status();
    show();
    // Here 7 + 33 = 40 columns hold the name, one fewer than on the first status line, and column
    // 41 stays blank.
    EXPECT_EQ(screen.text(14, 1, 40), "*File: " + name.substr(0, 33));
    EXPECT_EQ(screen.text(14, 41, 54), " Column=17    ");
    EXPECT_EQ(screen.text(14, 55, 69), "Line=250       ");
    EXPECT_EQ(screen.text(14, 70, 80), "Buffer=2   ");
    EXPECT_FALSE(screen.cell(14, 1).bold);
    expect_cursor_untouched(12, 1, 0);

    // The current buffer shows its live values, not a stale saved context.
    other_window = 0;
    cursor_column = 5;
    cursor_line = 3;
    draw_other_status();
    show();
    EXPECT_EQ(screen.text(14, 41, 69), " Column=5     Line=3         ");
}

TEST_F(StatusTest, ErrorRingsFirstAndWaitsForTheNextFlush) {
    sent();
    set_write_attr(ATTR_REVERSE);
    show_error("Something went wrong");
    // The text waits for the next flush; only the bell ahead of it went out.
    EXPECT_EQ(fake.output, "\x07");
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(message_shown, 1);
    expect_cursor_untouched(12, 1, ATTR_REVERSE);
    // The output was only looked at above, not taken, so the next take holds bell and text
    // together and their order can be checked.
    show_cursor_and_flush();
    std::string out = fake.take_output();
    ASSERT_NE(out.find("Something"), std::string::npos);
    EXPECT_EQ(out.find('\x07'), 0u);
    screen.feed(out);
    EXPECT_EQ(screen.bells(), 1);
    EXPECT_EQ(screen.row(24), "Something went wrong");
    // Bold without reverse: the report has its own rendition, although reverse was current when it
    // was made.
    EXPECT_TRUE(screen.cell(24, 1).bold);
    EXPECT_FALSE(screen.cell(24, 1).reverse);
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 1);

    // A shorter report leaves nothing of the longer one.
    show_error("Short");
    show();
    EXPECT_EQ(screen.row(24), "Short");
}

TEST_F(StatusTest, MessagesAreShownAtOnce) {
    show_message("Loading...");
    // Unlike an error, a message flushes by itself: neither the byte buffer nor the pending run
    // holds anything back. It also rings no bell and leaves the error flag alone.
    EXPECT_EQ(term_out_count, 0);
    EXPECT_EQ(screen_run.count, 0);
    std::string out = fake.take_output();
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    screen.feed(out);
    EXPECT_EQ(screen.row(24), "Loading...");
    EXPECT_FALSE(screen.cell(24, 1).bold);
    EXPECT_EQ(message_shown, 1);
    EXPECT_EQ(error_flag, 0);
    expect_cursor_untouched(12, 1, 0);

    // An empty message blanks the row and also drops the flag.
    show_message("");
    show();
    EXPECT_EQ(screen.row(24), "");
    EXPECT_EQ(message_shown, 0);
}

TEST_F(StatusTest, LongMessageIsCutAtTheEdge) {
    screen_width = 80;
    show_message(std::string(90, 'm').c_str());
    show();
    // The marker takes column 80 in place of the 80th character, and column 81 stays blank
    // although the emulator has room for it.
    EXPECT_EQ(screen.text(24, 1, 81), std::string(79, 'm') + "> ");
    EXPECT_TRUE(screen.cell(24, 80).reverse);
}

TEST_F(StatusTest, WorkingIsShownAndTheCursorPutBack) {
    show_error("Earlier error text");
    show_working();
    EXPECT_EQ(term_out_count, 0);
    show();
    EXPECT_EQ(screen.row(24), "Working...");
    EXPECT_EQ(message_shown, 1);
    expect_cursor_untouched(12, 1, 0);
}

TEST_F(StatusTest, NumbersAndPadding) {
    struct Case { int32_t n; const char* text; } cases[] = {
        {0, "0"}, {7, "7"}, {120, "120"}, {2147483647, "2147483647"}, {-42, "-42"},
    };
    for (const auto& c : cases) {
        set_write_position(5, 1);
        // The numbers differ in length: -42 written over 2147483647 would otherwise read
        // -427483647.
        erase_row_end();
        put_screen_number(c.n);
        show();
        EXPECT_EQ(screen.row(5), c.text) << c.n;
    }
    set_write_position(6, 1);
    put_screen_string("abc");
    pad_to_column(10);
    EXPECT_EQ(write_column, 10);
    EXPECT_EQ(row_extent[6], 3);   // normal blanks are not visible
    // Going back only moves the position and writes nothing, so "b" is replaced by the next
    // character and "c" survives.
    pad_to_column(2);
    EXPECT_EQ(write_column, 2);
    put_screen_char('Z');
    show();
    EXPECT_EQ(screen.row(6), "aZc");
}

}  // namespace
