// The main loop: printable keys typed (with repeat counts), every other key
// looked up in its table, definitions without a final "." completed by the
// keys that follow.
#include <gtest/gtest.h>
#include <string>
#include "control/buffers.h"
#include "control/mainloop.h"
#include "display/status.h"
#include "display/terminal.h"
#include "edit/learn.h"
#include "store/pad.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// Keys go in as the bytes a terminal sends and through main_iteration, so counts, table lookup and
// completion are tested together. What a test can tell apart depends on the six definitions bound
// in SetUp.
class MainLoopTest : public EditorTest {
protected:
    // Only the first definition lacks its full stop, so it is the one that waits for further keys.
    // The parentheses make a count written in front repeat the whole string: 3 before (:I/ab/).
    // inserts ababab.
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        bind(0, 0, 1, ":I/x/");
        bind(0, 0, 2, "(:I/y/).");
        bind(0, 1, 27, "(:I/ab/).");
        bind(1, 1, 27, ":I/up/.");
        bind(1, 0, 'A', ":I/P/.");
        bind(0, 0, 4, ":I/%%/.");
    }
    static void bind(int prefix, int function, int index, const char* definition) {
        store_string_in_slot(key_slot(prefix, function, index), definition);
    }
    // Every scripted key through the main loop.
    void press(const std::string& bytes) {
        // One key may be several bytes, so the loop runs until the input is used up instead of
        // counting calls.
        fake.input = bytes;
        while (!fake.input.empty()) main_iteration();
    }
    // Only the output since the last call is fed in, so screen_ must live as long as the test to
    // keep what was drawn before.
    Screen& screen() {
        term_flush();
        screen_.feed(fake.take_output());
        return screen_;
    }
    Screen screen_;
};

const std::string PREFIX = "\x1bOP";

TEST_F(MainLoopTest, RepeatCountTypesAPrintableKeyThatManyTimes) {
    // Some strings are split before a digit because a hex escape takes in every hex digit after
    // it: "\x7f3x" would be read as one escape \x7f3. In the 40000 case the count stands at 4000
    // when the last 0 comes; 40000 would not fit an int16_t, so x is typed 4000 times.
    struct Case { std::string keys; std::string text; } cases[] = {
        {PREFIX + "12x", std::string(12, 'x')},
        {PREFIX + "5\x7f" "3x", "xxx"},
        {PREFIX + "5\x15x", "x"},
        {PREFIX + "5\x15" + PREFIX + "2x", "xx"},        // a new count after the abandoned one
        {PREFIX + "1" + PREFIX + "2x", std::string(12, 'x')},
        {PREFIX + "3\x7f\x7f\x7f" "4x", "xxxx"},         // DEL stops at the first column
        {PREFIX + "0x", ""},
        {PREFIX + "3\xe9", "\xe9\xe9\xe9"},
        {PREFIX + "40000x", std::string(4000, 'x')},     // a digit past the largest count is ignored
        {"x", "x"},
    };
    for (const auto& c : cases) {
        set_text("");
        modified[0] = 0;
        press(c.keys);
        EXPECT_EQ(text(), c.text) << c.keys.substr(3);
        // This holds for the count 0 too, which types nothing but still marks the buffer.
        EXPECT_EQ(modified[0], 1) << c.keys.substr(3);
        EXPECT_EQ(com().length, 0);
    }
}

TEST_F(MainLoopTest, CountIsEchoedInTheMessageLineUntilTheNextKey) {
    set_text("");
    press(PREFIX + "12x");
    EXPECT_EQ(screen().row(24), "12");
    EXPECT_TRUE(screen().cell(24, 1).bold);
    // The echo goes to row 24, while the next typed character must follow the text: twelve x from
    // column 1 leave the position at column 13.
    EXPECT_EQ(write_row, 12) << "the write position is put back";
    EXPECT_EQ(write_column, 13);
    press("y");
    EXPECT_EQ(screen().row(24), "");
    EXPECT_EQ(text(), std::string(12, 'x') + "y");
}

TEST_F(MainLoopTest, CountIsWrittenInFrontOfTheKeysCommandString) {
    struct Case { std::string keys; std::string text; } cases[] = {
        {"\x1b[A", "ab"},
        {PREFIX + "3\x1b[A", "ababab"},
        {PREFIX + "1\x1b[A", "ab"},
        {PREFIX + "3" + PREFIX + "\x1b[A", "up"},    // the count ends at a function key, prefixed or not
        {PREFIX + "\x1b[A", "up"},
        {PREFIX + "a", "P"},                          // prefixed letters are looked up in upper case
        {PREFIX + "A", "P"},
        {"\x04", "%"},                                // the string is expanded before it runs
    };
    for (const auto& c : cases) {
        set_text("");
        press(c.keys);
        EXPECT_EQ(text(), c.text) << c.keys;
        EXPECT_EQ(error_flag, 0) << c.keys;
    }
}

TEST_F(MainLoopTest, DefinitionWithoutAFullStopIsCompletedByTheNextKeys) {
    // The pieces are joined and run once: Ctrl-A, the prefix, 2 and Ctrl-B make :I/x/2(:I/y/). and
    // insert xyy. A failed lookup drops the pieces collected so far, so not even the first x is
    // inserted.
    struct Case { std::string keys; std::string text; bool error; } cases[] = {
        {"\x01\x02", "xy", false},
        {"\x01" + PREFIX + "2\x02", "xyy", false},   // a count inside the composition
        {"\x01\x01\x02", "xxy", false},
        {"\x01\x03", "", true},                      // unprogrammed second key: nothing runs
        {"\x01q", "", true},                         // a printable key is looked up too
    };
    for (const auto& c : cases) {
        set_text("");
        fake.output.clear();
        press(c.keys);
        EXPECT_EQ(text(), c.text) << c.keys.size();
        EXPECT_EQ(error_flag != 0, c.error);
        EXPECT_EQ(com().length, 0);
        if (c.error) {
            EXPECT_EQ(screen().row(24), "Unprogrammed Key");
        }
    }
}

TEST_F(MainLoopTest, KeysWithoutADefinitionAreReported) {
    // The byte \xe9 is typed as text when it comes alone, but after the prefix it is looked up.
    // \x85 and \xa0 are looked up even alone.
    const std::string keys[] = {"\x05", "\x85", "\xa0", PREFIX + "q", PREFIX + "\xe9", "\x1b[17~", PREFIX + "\x1b[17~"};
    for (const auto& k : keys) {
        set_text("abc");
        press(k);
        EXPECT_EQ(screen().row(24), "Unprogrammed Key") << k;
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(text(), "abc");
        EXPECT_EQ(com().length, 0);
        press("z");   // the next key goes on normally
        EXPECT_EQ(text(), "zabc");
        EXPECT_EQ(screen().row(24), "");
    }
}

TEST_F(MainLoopTest, TextTypedAfterTheSelectPointIsHighlighted) {
    set_text("");
    set_write_attr(0);
    tracked_positions[0][0] = 1;
    press("s");
    EXPECT_TRUE(screen().cell(12, 1).reverse);
    EXPECT_EQ(write_attr, ATTR_REVERSE);

    set_text("");
    tracked_positions[0][0] = 9;
    press("t");
    EXPECT_EQ(write_attr, 0) << "the select point lies after the cursor";
    EXPECT_FALSE(screen().cell(12, 1).reverse);
}

TEST_F(MainLoopTest, LearnedSequenceReplaysThroughTheLoopAsIfTyped) {
    // The string holds three keys: the letter a, the character with decimal code 49, which is 1,
    // and function key 27, bound above to insert ab. One replay gives a1ab, and two replays take
    // the six iterations below.
    bind(0, 1, 7, "AaA049F027");
    replayed_key = KeyCode{7, 0, 1};
    replay_offset = 0;
    replays_to_do = 2;
    executing = 1;
    set_text("");
    for (int i = 0; i < 6; ++i) main_iteration();
    EXPECT_EQ(executing, 0);
    EXPECT_EQ(text(), "a1aba1ab");
}

TEST_F(MainLoopTest, CountDigitsAreWrittenAtComsPosition) {
    // 10 and 305 show that zeros after the first digit are kept, and 32767 is the largest int16_t.
    // Without the clearing in the loop, the digits of one number would join those of the one
    // before.
    const int16_t numbers[] = {2, 10, 305, 32767};
    for (int16_t n : numbers) {
        clear_buffer(com());
        write_count_digits(n);
        EXPECT_EQ(text_of(com()), std::to_string(n));
    }
    clear_buffer(com());
}

}  // namespace
