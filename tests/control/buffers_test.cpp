// The four main buffers: their saved editing state, the modified flags and
// switching with WI.
#include "command/executor.h"
#include "control/buffers.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/learn.h"
#include "files/journal.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

class BuffersTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
    }

    // Flushes the pending output into fake.output, plays it on s and reads row 24, where messages
    // appear. The bells are counted by the same Screen, so a test has to ask for them after this
    // call.
    std::string message_line(Screen& s) {
        term_flush();
        s.feed(fake.output);
        return s.row(24);
    }

    // A ruler unlike the default one, with a stop in the last column.
    void set_unusual_ruler() {
        left_margin = 5;
        wrap_column = 60;
        right_margin = 70;
        indent_column = 3;
        justify = 1;
        auto_indent = 1;
        tab_stops[9] = 0;
        tab_stops[12] = 1;
        tab_stops[132] = 1;
    }

    struct Ruler {
        int16_t left, wrap, right, indent, justify, auto_indent;
        std::vector<int16_t> stops;
        bool operator==(const Ruler&) const = default;
    };
    static Ruler ruler_now() {
        // The range is half open and leaves out index 0, so it takes columns 1 to 132. The stop in
        // column 132 is its last element, and a save that ends one column early shows up as a
        // difference.
        return {left_margin, wrap_column, right_margin, indent_column, justify, auto_indent,
                std::vector<int16_t>(tab_stops + 1, tab_stops + 133)};
    }
};

TEST_F(BuffersTest, FirstVisitStartsAtTopWithTheRulerJustLeft) {
    set_text("abc\ndef\nghi\n");
    cursor = 6;
    cursor_line = 2;
    cursor_column = 2;
    set_unusual_ruler();
    Ruler main1 = ruler_now();

    run("2:WI");
    EXPECT_EQ(current_main, 2);
    EXPECT_EQ(current_buffer, &buffers[MAIN3]);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(cursor_line, 1);
    EXPECT_EQ(cursor_column, 1);
    EXPECT_TRUE(ruler_now() == main1);
    EXPECT_EQ(windows_shown, 2);
    EXPECT_EQ(other_window, 0);
    EXPECT_EQ(cursor_row, 8);
    EXPECT_EQ(window_top, -5);
    EXPECT_EQ(window_bottom, 5);
    // The globals now describe MAIN3; the state left behind has to be found in the entry of buffer
    // 0.
    EXPECT_EQ(main_buffers[0].column, 2);
    EXPECT_EQ(main_buffers[0].cursor, 6);
    EXPECT_EQ(main_buffers[0].cursor_line, 2);
}

TEST_F(BuffersTest, ReturningRestoresEverythingOfEachBuffer) {
    set_text("abc\ndef\nghi\n");
    cursor = 6;
    cursor_line = 2;
    cursor_column = 2;
    set_unusual_ruler();
    Ruler main1 = ruler_now();

    run("2:WI");
    // MAIN3 gets a ruler of its own.
    left_margin = 1;
    wrap_column = 1;
    right_margin = 1;
    indent_column = 1;
    justify = 0;
    auto_indent = 0;
    set_default_tab_stops();
    Ruler main3 = ruler_now();
    // If both rulers were equal, the checks below would pass even when nothing was restored.
    ASSERT_FALSE(main3 == main1);

    run("0:WI");
    EXPECT_EQ(current_main, 0);
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(cursor_line, 2);
    EXPECT_EQ(cursor_column, 2);
    EXPECT_TRUE(ruler_now() == main1);
    EXPECT_EQ(tab_stops[132], 1);
    EXPECT_EQ(other_window, 2);
    EXPECT_EQ(text(), "abc\ndef\nghi\n");

    run("2:WI");
    EXPECT_TRUE(ruler_now() == main3);
    EXPECT_EQ(tab_stops[132], 0);
    EXPECT_EQ(cursor, 1);
}

TEST_F(BuffersTest, CountSelectsTheBuffer) {
    run(":WI");
    EXPECT_EQ(current_main, 1);
    run("3:WI");
    EXPECT_EQ(current_main, 3);
    EXPECT_EQ(other_window, 1);
    // To the buffer already current: shown in both windows.
    run("3:WI");
    EXPECT_EQ(current_main, 3);
    EXPECT_EQ(other_window, 3);
    EXPECT_EQ(windows_shown, 2);
}

TEST_F(BuffersTest, IllegalWindowNumber) {
    // Buffers are numbered 0 to 3, so 4 is the first number refused. 32767 is the largest count
    // the executor takes, so it gets as far as WI instead of ending in "Count too large".
    for (const char* cmd : {"4:WI", "32767:WI"}) {
        SCOPED_TRACE(cmd);
        // Output, Screen and error_flag start afresh, so the second command cannot pass on the
        // message of the first.
        fake.output.clear();
        Screen s;
        error_flag = 0;
        run(cmd);
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(message_line(s), "Illegal window number");
        EXPECT_EQ(current_main, 0);
        EXPECT_EQ(windows_shown, 1);
        EXPECT_EQ(main_buffers[0].column, 1);
    }
}

TEST_F(BuffersTest, WhileLearningOnlyWarnsAndTheStringGoesOn) {
    learning = 1;
    Screen s;
    run("2:WI:I/x/");
    EXPECT_EQ(current_main, 0);
    // Has to stay 0: after an error the rest of the string would be skipped and the x expected
    // below would not be inserted.
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(message_line(s), "Warning:Recovery may not work");
    EXPECT_GE(s.bells(), 1);
    EXPECT_EQ(text(), "x");
}

TEST_F(BuffersTest, IgnoredWhileReplayingAJournal) {
    journals[0].replay_count = 3;
    Screen s;
    run("2:WI");
    EXPECT_EQ(current_main, 0);
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(message_line(s), "");
    EXPECT_EQ(s.bells(), 0);
}

// Leaving a buffer in the middle of a writing pass ends the pass; the text
// and the cursor survive the round trip.
TEST_F(BuffersTest, LeavingAChangedBigBufferKeepsItsText) {
    std::string big;
    for (int i = 0; i < 800; ++i) big += "line " + std::to_string(i) + "\n";
    set_text(big);
    // Position 2001 is index 2000 of the std::string, which counts from 0. After the three new
    // characters the cursor belongs at 2004.
    seek(*current_buffer, 2001);
    insert_string(*current_buffer, "NEW");
    big.insert(2000, "NEW");
    cursor = 2004;
    // Makes sure that there is a pass to end; otherwise the check after the switch would prove
    // nothing.
    ASSERT_EQ(buffers[MAIN1].writing_pass, 1);

    run("1:WI");
    EXPECT_EQ(buffers[MAIN1].writing_pass, 0);
    run("0:WI");
    EXPECT_EQ(cursor, 2004);
    EXPECT_TRUE(text() == big);
}

TEST_F(BuffersTest, ModifiedFlagsArePerBuffer) {
    mark_modified();
    run("1:WI");
    EXPECT_EQ(modified[1], 0);
    mark_modified();
    run("2:WI");
    mark_modified();
    // Clears the flag of the current buffer, 2, and has to leave those of 0 and 1 set.
    clear_modified();
    EXPECT_EQ(modified[0], 1);
    EXPECT_EQ(modified[1], 1);
    EXPECT_EQ(modified[2], 0);
    EXPECT_EQ(modified[3], 0);
}

TEST_F(BuffersTest, SwitchShowsTwoWindows) {
    set_text("first buffer\n");
    const char second[] = "second buffer\n";
    // Fills MAIN2 directly while MAIN1 is still current. sizeof counts the closing NUL, so 1 is
    // taken off to keep it out of the text.
    insert_chars(buffers[MAIN2], reinterpret_cast<const unsigned char*>(second), sizeof second - 1);
    seek(buffers[MAIN2], 1);

    run("1:WI");
    term_flush();
    Screen s;
    s.feed(fake.output);
    EXPECT_EQ(s.row(8), "second buffer") << s.dump();
    EXPECT_EQ(s.text(1, 70, 77), "Buffer=1") << s.dump();
    EXPECT_EQ(s.text(14, 70, 77), "Buffer=0") << s.dump();
    EXPECT_EQ(s.row(18), "first buffer") << s.dump();
}

}  // namespace
