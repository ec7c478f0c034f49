/*
 * Runs the case commands on known text and checks the buffer, the cursor, the change flag and the
 * screen. Each test loads text with show_text, runs a command string through key, and calls sent
 * before it looks at screen rows. The examples show CU raising, CD lowering and CC inverting the
 * letters between the cursor and the end of the given range, forward or backward, with the cursor
 * left where it was. The last test uses text larger than the in-memory window.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/casechange.h"
#include "store/text.h"
#include "support/screen_fixture.h"

namespace {

class CaseChangeTest : public ScreenEditorTest {};

// at is a 1-based position and may be one past the last character, as 8 is for the seven
// characters of "foo bar".
struct CaseCase {
    const char* text;
    TextPos at;
    const char* command;
    const char* expected;
};

TEST_F(CaseChangeTest, ChangesLettersOfTheRangeOnly) {
    const CaseCase cases[] = {
        {"foo bar", 1, ":CU@W.", "FOO bar"},
        {"aB1c", 1, ":CC4@C.", "Ab1C"},
        {"Mixed Case_9", 1, ":CD@EL.", "mixed case_9"},
        {"foo bar", 8, ":CU-@W.", "foo BAR"},
        {"ab[z]{Z}@`", 1, ":CC@EB.", "AB[Z]{z}@`"},
        {"x\xC9\xE9Y\xC0", 1, ":CD5@C.", "x\xC9\xE9y\xC0"},
        {"x\xC9\xE9Y\xC0", 1, ":CU5@C.", "X\xC9\xE9Y\xC0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        SCOPED_TRACE(c.text);
        show_text(c.text, c.at);
        // Cleared after loading, so the 1 expected below comes from the command itself.
        modified[0] = 0;
        key(c.command);
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(cursor, c.at);
        EXPECT_EQ(modified[0], 1);
        EXPECT_EQ(error_flag, 0);
    }
}

TEST_F(CaseChangeTest, ScreenShowsTheChangeAndCursorStays) {
    show_text("foo bar", 1);
    key(":CU@W.");
    sent();
    EXPECT_EQ(screen.row(12), "FOO bar");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 1);
}

TEST_F(CaseChangeTest, RangeOverLinesRedrawsThem) {
    // Forward from the cursor line and backward to it.
    show_text("one\ntwo\nthree\nfour\n", 1);
    key(":CU3@L.");
    sent();
    EXPECT_EQ(text(), "ONE\nTWO\nTHREE\nfour\n");
    EXPECT_EQ(screen.row(12), "ONE");
    EXPECT_EQ(screen.row(13), "TWO");
    EXPECT_EQ(screen.row(14), "THREE");
    EXPECT_EQ(screen.row(15), "four");

    // Two lines back from the middle of "three" reaches the start of "two", and the range ends
    // just before the cursor, so "ee" keeps its case.
    show_text("one\ntwo\nthree\nfour\n", 12);  // on the first e of three
    key(":CC-2@L.");
    sent();
    EXPECT_EQ(text(), "one\nTWO\nTHRee\nfour\n");
    EXPECT_EQ(screen.row(11), "TWO");
    EXPECT_EQ(screen.row(12), "THRee");
    EXPECT_EQ(screen.row(10), "one");
    EXPECT_EQ(cursor, 12);
    EXPECT_EQ(screen.cursor_col(), 4);
}

TEST_F(CaseChangeTest, EntityErrorPartWayChangesAsFarAsItGot) {
    show_text("ab cd", 1);
    // Three words are asked for and two exist: both are changed and the error is still raised.
    key(":CU3@W.");
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(text(), "AB CD");
    sent();
    EXPECT_EQ(screen.row(24), "End of buffer reached");
    EXPECT_EQ(screen.row(12), "AB CD");
}

TEST_F(CaseChangeTest, SkippedAfterAnEarlierError) {
    show_text("ab cd", 1);
    // Moving back a line from position 1 fails, so the CU after it must not run.
    key("-@L:CU@W.");
    EXPECT_EQ(text(), "ab cd");
    EXPECT_EQ(modified[0], 0);
}

TEST_F(CaseChangeTest, RangeOverManyPagesReachesTheWorkFile) {
    std::string t;
    for (int i = 0; i < 400; ++i) t += "Line " + std::to_string(i) + " of Some text\n";
    ASSERT_GT(t.size(), 8u * WINDOW_SIZE);
    show_text(t, 1);
    key(":CC@EB.");
    std::string inverted = t;
    for (char& c : inverted) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    EXPECT_EQ(current_buffer->length, static_cast<int32_t>(t.size()));
    // Read from the start again: every page comes back from the work file.
    EXPECT_EQ(text(), inverted);
    EXPECT_EQ(cursor, 1);

    // And from the middle, backward to the start.
    cursor = static_cast<TextPos>(t.size() / 2);
    cursor_line = 201;
    key(":CD-@BB.");
    std::string lowered = inverted;
    // The backward range excludes the cursor's own character. With the cursor at position p,
    // indexes 0 to p - 2 are lowered, which is why the loop tests i + 1.
    for (std::size_t i = 0; i + 1 < t.size() / 2; ++i)
        if (lowered[i] >= 'A' && lowered[i] <= 'Z') lowered[i] = static_cast<char>(lowered[i] + 32);
    EXPECT_EQ(text(), lowered);
    EXPECT_EQ(current_buffer->length, static_cast<int32_t>(t.size()));
}

}  // namespace
