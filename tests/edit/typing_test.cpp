/*
 * Types characters and runs editing commands, then checks the buffer, the cursor and what reached
 * the screen. A test places and draws a text, sets the modes or margins it needs directly in the
 * editor's shared variables, and then calls type() for plain keys or run() for commands. sent()
 * feeds the new output to the emulator and also returns it, so a test can judge both the picture
 * and how much was drawn. Positions count characters from 1, while columns count screen cells, and
 * the two part ways at tabs and control characters.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "command/executor.h"
#include "control/buffers.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/typing.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/screen_fixture.h"

namespace {

class TypingTest : public ScreenEditorTest {
protected:
    // Leaves the terminal's cursor where the redraw put it (the shared one
    // moves it to the text cursor): these tests start from there.
    void show_text(const std::string& t, TextPos p = 1) {
        // The cursor has to be placed before the redraw, since the window is drawn around its
        // line. Taking the output here means that the next sent() returns just what the tested
        // keys wrote.
        set_text(t);
        place_cursor(p);
        redraw_lines(window_top, window_bottom);
        term_flush();
        screen.feed(fake.take_output());
    }
};

TEST_F(TypingTest, InsertAtLineEndWritesOnlyTheCharacter) {
    show_text("Hello\nnext", 6);
    type("!");
    EXPECT_EQ(text(), "Hello!\nnext");
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(cursor_column, 7);
    // The raw bytes are examined because a full redraw of the line would leave the same picture
    // and go unnoticed.
    std::string out = sent();
    EXPECT_NE(out.find('!'), std::string::npos);
    EXPECT_EQ(out.find("Hello"), std::string::npos) << "the line was redrawn";
    EXPECT_EQ(screen.row(12), "Hello!");
    EXPECT_EQ(screen.row(13), "next");
    EXPECT_EQ(screen.cursor_col(), 7);
    EXPECT_EQ(modified[0], 1);
}

TEST_F(TypingTest, InsertInMiddleRedrawsTheRestOfTheLine) {
    show_text("Hllo\nnext", 2);
    type("e");
    EXPECT_EQ(text(), "Hello\nnext");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(cursor_column, 3);
    // Everything right of the cursor moves by one cell, so "llo" has to be sent again, and the
    // terminal cursor has to come back to column 3 afterwards.
    std::string out = sent();
    EXPECT_NE(out.find("llo"), std::string::npos) << "the rest of the line was not redrawn";
    EXPECT_EQ(screen.row(12), "Hello");
    EXPECT_EQ(screen.row(13), "next");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 3);
}

TEST_F(TypingTest, InsertShiftsTrackedPositionsAfterTheCursorOnly) {
    show_text("abcd", 3);
    tracked_positions[0][1] = 3;  // at the cursor: stays
    tracked_positions[0][2] = 4;  // after it: follows its character
    tracked_positions[0][3] = 2;  // before it
    // After the X the cursor is at 4, so the mark at 3 lies before it and the Y cannot move it
    // either. The mark on "d" goes from 4 to 6.
    type("XY");
    EXPECT_EQ(text(), "abXYcd");
    EXPECT_EQ(tracked_positions[0][1], 3);
    EXPECT_EQ(tracked_positions[0][2], 6);
    EXPECT_EQ(tracked_positions[0][3], 2);
}

struct ReplaceCase {
    const char* name;
    const char* before;
    TextPos at;
    const char* typed;
    const char* after;
    // This is a screen column, not a position: after \x01, drawn as <SOH> from column 2, the
    // cursor is in column 7 although it moved by one character.
    int16_t column_after;
    const char* shown;  // the cursor's row afterwards
};
// Lets a failing case be reported by its name.
std::ostream& operator<<(std::ostream& o, const ReplaceCase& c) { return o << c.name; }

class ReplaceTest : public TypingTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, Replaces) {
    const ReplaceCase& c = GetParam();
    show_text(c.before, c.at);
    // The mode is set after the text is placed, so it applies to the typed characters alone.
    replace_mode = 1;
    type(c.typed);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(cursor_column, c.column_after);
    sent();
    EXPECT_EQ(screen.row(12), c.shown);
}

// In the tab cases the tab covers columns 4 to 8. Z takes column 4 and four blanks fill columns 5
// to 8, and a following W then overwrites the first of those blanks like any other character.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTest,
    ::testing::Values(
        ReplaceCase{"OverCharacters", "abcd", 2, "XY", "aXYd", 4, "aXYd"},
        // A TAB from column 4 spans 5 columns: x stays in column 9.
        ReplaceCase{"OverTab", "abc\tx", 4, "Z", "abcZ    x", 5, "abcZ    x"},
        ReplaceCase{"OverTabThenOn", "abc\tx", 4, "ZW", "abcZW   x", 6, "abcZW   x"},
        // A line end is never overwritten: the line grows, the next one stays.
        ReplaceCase{"AtLineEnd", "ab\ncd", 3, "XY", "abXY\ncd", 5, "abXY"},
        ReplaceCase{"AtBufferEnd", "ab", 3, "X", "abX", 4, "abX"},
        // Different widths: the rest of the line moves and is drawn again.
        ReplaceCase{"WiderCharacter", "abcd", 2, "\x01", "a\x01" "cd", 7, "a<SOH>cd"},
        ReplaceCase{"NarrowerCharacter", "a\x01" "cd", 2, "b", "abcd", 3, "abcd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypingTest, ReplaceInTheLastColumnKeepsTheEdgeMarker) {
    // A line longer than the screen shows '>' in column 80; a character
    // replaced there must not hide it, while on a line that ends there it
    // shows itself.
    for (int length : {100, 80}) {
        SCOPED_TRACE(length);
        show_text(std::string(length, 'a') + "\nnext", 80);
        replace_mode = 1;
        type("x");
        sent();
        // With 100 characters the x is in the buffer but hidden under the marker; with 80 the line
        // fits and the x itself is drawn.
        EXPECT_EQ(screen.text(12, 79, 80), length > 80 ? "a>" : "ax");
        EXPECT_EQ(screen.cell(12, 80).reverse, length > 80);
        EXPECT_EQ(text().substr(79, 1), "x");
        replace_mode = 0;
    }
}

TEST_F(TypingTest, InsertPushingBlanksPastTheEdgeShowsTheMarker) {
    // Blanks do not show, so the row looks empty after the cursor; the line
    // still grows past column 80 and must show '>' there.
    // The terminal as the editor sets it up: no auto-wrap at the last column.
    term_setup();
    sent();
    struct Case { std::string text; TextPos at; int c; };
    // In the first case the y takes column 80 and pushes the blank to 81. In the second, ten tabs
    // fill exactly 80 columns and an eleventh makes it 88. Neither leaves a visible character past
    // the cursor that would hint at the longer line.
    for (const Case& k : {Case{std::string(79, 'x') + " \nnext", 80, 'y'},
                          Case{std::string(10, '\t') + "\nnext", 1, '\t'}}) {
        show_text(k.text, k.at);
        type(std::string(1, static_cast<char>(k.c)));
        sent();
        EXPECT_EQ(screen.text(12, 80, 80), ">") << screen.dump();
        EXPECT_TRUE(screen.cell(12, 80).reverse);
    }
}

TEST_F(TypingTest, ReplaceOverTabKeepsTrackedPositionOnFollowingCharacter) {
    show_text("abc\tx", 4);
    tracked_positions[0][1] = 5;  // on the x
    replace_mode = 1;
    type("Z");
    // One tab became five characters, Z and four blanks, so the x and its mark move from 5 to 9.
    EXPECT_EQ(tracked_positions[0][1], 9);
    EXPECT_EQ(text()[8], 'x');
}

TEST_F(TypingTest, CharacterByCode) {
    show_text("ab", 2);
    run("0:CH.");
    EXPECT_FALSE(error_flag);
    // The length is given because a string built from the literal alone would end at the NUL.
    EXPECT_EQ(text(), std::string("a\0b", 3));
    EXPECT_EQ(cursor_column, 2 + 5) << "NUL is shown as <NUL>";
    EXPECT_EQ(modified[0], 1);

    run("65:CH.");
    EXPECT_EQ(text(), std::string("a\0Ab", 4));
}

TEST_F(TypingTest, CharacterByCodeRefusesLineEndAndCodesAbove255) {
    // 40000 does not fit the count and must not come out as some other byte.
    for (const char* cmd : {"10:CH.", "256:CH.", "1000:CH.", "40000:CH."}) {
        show_text("ab", 2);
        run(cmd);
        EXPECT_TRUE(error_flag) << cmd;
        EXPECT_EQ(text(), "ab") << cmd;
        EXPECT_EQ(modified[0], 0) << cmd;
        // The message is on the screen only once the pending output has been fed to the emulator.
        sent();
        EXPECT_EQ(screen.row(24), "Illegal ascii character for insert") << cmd;
    }
}

TEST_F(TypingTest, NewLinesIndentToLeftMargin) {
    show_text("ab\ncd", 3);
    left_margin = 5;
    // Left margin 5 means four blanks after each line end, so three new lines add 15 characters
    // and the cursor goes from 3 to 18.
    run("3:NL.");
    EXPECT_EQ(text(), "ab\n    \n    \n    \ncd");
    EXPECT_EQ(cursor_line, 4);
    EXPECT_EQ(cursor_column, 5);
    EXPECT_EQ(cursor, 18);
    EXPECT_EQ(modified[0], 1);
    sent();
    EXPECT_EQ(screen.row(9), "ab");
    EXPECT_EQ(screen.row(10), "");
    EXPECT_EQ(screen.row(12), "");
    EXPECT_EQ(screen.row(13), "cd");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 5);
}

TEST_F(TypingTest, NewLineWithoutMarginsSplitsTheLine) {
    show_text("abcd\nef", 3);
    run(":NL.");
    EXPECT_EQ(text(), "ab\ncd\nef");
    EXPECT_EQ(cursor, 4);
    // With no margin set the new line gets no blanks, and "cd" starts in column 1.
    EXPECT_EQ(cursor_column, 1);
    sent();
    EXPECT_EQ(screen.row(11), "ab");
    EXPECT_EQ(screen.row(12), "cd");
    EXPECT_EQ(screen.row(13), "ef");
}

struct AutoIndentCase {
    const char* name;
    const char* before;
    // The wrap column is both input and result: auto indent stores there the column in which the
    // line's text begins, and the new line is filled up to it.
    int16_t wrap_before;
    const char* command;
    const char* after;
    int16_t wrap_after;
};
std::ostream& operator<<(std::ostream& o, const AutoIndentCase& c) { return o << c.name; }

class AutoIndentTest : public TypingTest, public ::testing::WithParamInterface<AutoIndentCase> {};

TEST_P(AutoIndentTest, CarriesIndentation) {
    const AutoIndentCase& c = GetParam();
    std::string before = c.before;
    // The cursor goes one past the last character, so the new line is opened behind the whole
    // text.
    show_text(before, static_cast<TextPos>(before.size() + 1));
    auto_indent = 1;
    wrap_column = c.wrap_before;
    run(c.command);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(wrap_column, c.wrap_after);
}

// The x after three blanks is in column 4, and "foo" after a tab and two blanks is in column 11.
// For lines without text the stored column decides: 9 gives one tab even though the line itself
// held three blanks, and 3 gives two blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoIndentTest,
    ::testing::Values(
        AutoIndentCase{"SpacesCarried", "   x", 1, ":NL.", "   x\n   ", 4},
        AutoIndentCase{"TabCarriedThreeTimes", "\tfoo", 1, "3:NL.", "\tfoo\n\t\n\t\n\t", 9},
        AutoIndentCase{"TabAndSpaces", "\t  foo", 1, ":NL.", "\t  foo\n\t  ", 11},
        // A blank line says nothing about the indentation: the column stays.
        AutoIndentCase{"BlankLineKeepsColumn", "   ", 9, ":NL.", "   \n\t", 9},
        AutoIndentCase{"EmptyLineKeepsColumn", "", 3, ":NL.", "\n  ", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypingTest, TabTypesTabsAndSpacesToTheStop) {
    show_text("ab", 3);
    // The default stops are removed across all 132 columns so that 20 is the one stop left.
    for (int c = 1; c <= 132; ++c) tab_stops[c] = 0;
    tab_stops[20] = 1;
    run(":TAB.");
    // From column 3 a tab leads to 9 and another to 17. A third would overshoot the stop at 20, so
    // three blanks cover the rest.
    EXPECT_EQ(text(), "ab\t\t   ");
    EXPECT_EQ(cursor_column, 20);
    EXPECT_EQ(modified[0], 1);

    // No stop to the right: the last column.
    run(":TAB.");
    EXPECT_EQ(cursor_column, 132);
}

TEST_F(TypingTest, TabGoesToIndentColumnFirst) {
    show_text("ab", 3);
    // The indent column serves as a stop while the cursor is left of it; once there, the second
    // repetition uses the ordinary stops.
    indent_column = 12;
    run("2:TAB.");
    // 12 first (TAB to 9, three spaces), then the next default stop, 17.
    EXPECT_EQ(text(), "ab\t   \t");
    EXPECT_EQ(cursor_column, 17);
}

TEST_F(TypingTest, TabInReplaceModeOverwritesButKeepsLineEnd) {
    show_text("ab\nk", 1);
    indent_column = 12;
    replace_mode = 1;
    run(":TAB.");
    // TAB over a, a space over b, then two spaces in front of the line end.
    EXPECT_EQ(text(), "\t   \nk");
    EXPECT_EQ(cursor_column, 12);
    // The position is 5 after one tab and three blanks, although the column is 12. The line end
    // was pushed along, not replaced.
    EXPECT_EQ(cursor, 5);
}

struct IndentColumnCase {
    const char* command;
    int16_t before;
    int16_t after;
};

TEST_F(TypingTest, IndentColumnCommandsStayWithinTheRuler) {
    // Results are held between 1 and 132: 130 plus 10 gives 132 and 5 minus 10 gives 1. Without a
    // count the step is 1, which at column 1 changes nothing.
    const IndentColumnCase cases[] = {
        {"3:LI.", 5, 8}, {"10:LI.", 130, 132}, {"200:LI.", 1, 132},
        {"3:LD.", 5, 2}, {"10:LD.", 5, 1},     {":LD.", 1, 1},
    };
    for (const auto& c : cases) {
        indent_column = c.before;
        run(c.command);
        EXPECT_EQ(indent_column, c.after) << c.command << " from " << c.before;
    }
    show_text("abcdefg", 6);
    run(":LS.");
    EXPECT_EQ(indent_column, 6);
    sent();
    EXPECT_EQ(screen.text(2, 6, 6), "I");
    // The column is forced past the ruler to show that LS limits it as well. The ruler then has to
    // lose its old "I" in column 6.
    cursor_column = 140;
    run(":LS.");
    EXPECT_EQ(indent_column, 132);
    sent();
    EXPECT_EQ(screen.text(2, 6, 6), " ") << "ruler not redrawn";
}

TEST_F(TypingTest, ModeAndDirectionCommands) {
    run(":OS.");
    EXPECT_EQ(replace_mode, 1);
    // OS flips the mode, so running it twice returns to inserting, while B and A each set a fixed
    // direction.
    run(":OS.");
    EXPECT_EQ(replace_mode, 0);
    run(":B.");
    EXPECT_EQ(current_direction, -1);
    run(":A.");
    EXPECT_EQ(current_direction, 1);
}

TEST_F(TypingTest, InsertStringMovesCursorPastIt) {
    show_text("AB\nnext", 2);
    tracked_positions[0][1] = 2;
    tracked_positions[0][2] = 3;
    // The string goes in at 2, so the mark at 2 stays in front of it and the mark on "B" moves
    // from 3 to 5.
    run(":I/xy/.");
    EXPECT_EQ(text(), "AxyB\nnext");
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(cursor_column, 4);
    EXPECT_EQ(tracked_positions[0][1], 2);
    EXPECT_EQ(tracked_positions[0][2], 5);
    EXPECT_EQ(modified[0], 1);
    sent();
    EXPECT_EQ(screen.row(12), "AxyB");
    EXPECT_EQ(screen.row(13), "next");
}

TEST_F(TypingTest, InsertStringWithLineEndsScrollsTheLinesAbove) {
    show_text("top\nAB\nnext", 6);
    replace_mode = 1;  // I ignores the mode
    // Position 6 is the "B". Had replace mode applied, the "1" would have overwritten it; instead
    // it ends up behind the "3".
    run(":I/1\n2\n3/.");
    EXPECT_EQ(text(), "top\nA1\n2\n3B\nnext");
    EXPECT_EQ(cursor_line, 4);
    EXPECT_EQ(cursor_column, 2);
    sent();
    // Two line ends were added above the cursor's line, so "top" moves up from row 11 to row 9 and
    // "next" stays on row 13.
    EXPECT_EQ(screen.row(9), "top");
    EXPECT_EQ(screen.row(10), "A1");
    EXPECT_EQ(screen.row(11), "2");
    EXPECT_EQ(screen.row(12), "3B");
    EXPECT_EQ(screen.row(13), "next");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 2);
}

TEST_F(TypingTest, InsertStringThatCannotBeReadChangesNothing) {
    show_text("AB", 2);
    // The closing delimiter is missing, so the command fails before it touches the buffer.
    run(":I/xy");
    EXPECT_TRUE(error_flag);
    EXPECT_EQ(text(), "AB");
    EXPECT_EQ(modified[0], 0);
    // While skipping after an error the argument is still consumed.
    run("10:CH:I/xy/.");
    EXPECT_EQ(text(), "AB");
    EXPECT_EQ(cursor, 2);
}

TEST_F(TypingTest, DeleteWordBackwardThenUndelete) {
    show_text("foo bar baz", 12);
    tracked_positions[0][1] = 10;  // inside the deleted word
    // "baz" covers 9 to 11, so the cursor drops from 12 to 9 and the mark inside the word falls
    // back to the place where the word was.
    run(":D-@W.");
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(text(), "foo bar ");
    EXPECT_EQ(cursor, 9);
    EXPECT_EQ(cursor_column, 9);
    EXPECT_EQ(tracked_positions[0][1], 9);
    EXPECT_EQ(slot_text(5), "baz");
    EXPECT_EQ(modified[0], 1);
    sent();
    EXPECT_EQ(screen.row(12), "foo bar");

    run(":UW.");
    EXPECT_EQ(text(), "foo bar baz");
    // The word is put back behind the cursor, so undeleting does not return the cursor to 12.
    EXPECT_EQ(cursor, 9);
}

TEST_F(TypingTest, DeleteChoosesSlotByEntityKind) {
    show_text("one two\nthree\nfour", 1);
    // Each cut starts where the last one left off: "one ", then "two\n" to the end of the line,
    // then the "t" of "three". The three texts stay available side by side because each kind has
    // its own slot.
    run(":D+@W.");
    run(":D+@L.");
    run(":D+@C.");
    EXPECT_EQ(text(), "hree\nfour");
    EXPECT_EQ(slot_text(5), "one ");
    EXPECT_EQ(slot_text(2), "two\n");
    EXPECT_EQ(slot_text(1), "t");
}

TEST_F(TypingTest, CopyLeavesTextInPlace) {
    show_text("foo bar", 1);
    run(":GE+@W.");
    EXPECT_EQ(text(), "foo bar");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(slot_text(5), "foo ");
    EXPECT_EQ(modified[0], 0);
}

TEST_F(TypingTest, DeleteOfFailingEntityEmptiesSlotAndDeletesNothing) {
    show_text("foo bar", 1);
    run(":GE+@W.");
    ASSERT_EQ(slot_text(5), "foo ");
    // Position 8 is one past the last character, so no word follows. The slot is emptied all the
    // same, and the earlier "foo " is gone.
    place_cursor(8);
    run(":D+@W.");
    EXPECT_TRUE(error_flag);
    EXPECT_EQ(text(), "foo bar");
    EXPECT_EQ(cursor, 8);
    EXPECT_EQ(slot_text(5), "");
    EXPECT_EQ(modified[0], 0);
}

TEST_F(TypingTest, DeleteWhileSkippingConsumesArgumentOnly) {
    show_text("foo bar", 1);
    run("10:CH:D+@W.");
    EXPECT_EQ(text(), "foo bar");
    // Unset differs from empty: a D that ran and failed would have left an empty slot, whereas a
    // skipped one never reaches it.
    EXPECT_EQ(slot_text(5), "<unset>");
}

struct WrapCase {
    const char* name;
    int16_t right_margin;
    int16_t wrap_column;
    const char* typed;
    const char* after;
};
std::ostream& operator<<(std::ostream& o, const WrapCase& c) { return o << c.name; }

class WrapTest : public TypingTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, WrapsOnlyWhenMarginsAllow) {
    const WrapCase& c = GetParam();
    show_text("", 1);
    // The margins are set after the text is placed, because the wrapping under test is that of the
    // typed characters.
    right_margin = c.right_margin;
    wrap_column = c.wrap_column;
    type(c.typed);
    EXPECT_EQ(text(), c.after);
}

// A line breaks only if the right margin lies right of the wrap column, which rules out the pairs
// 1 and 1, and 20 and 20. With margin 20, "aaaa bbbb cccc dddd " fills 20 columns and the next
// word goes down. The blank before it stays on the upper line, and wrap column 3 puts two blanks
// in front of the word.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"Wraps", 20, 1, "aaaa bbbb cccc dddd eeee", "aaaa bbbb cccc dddd \neeee"},
        WrapCase{"WrapsToWrapColumn", 20, 3, "aaaa bbbb cccc dddd eeee",
                 "aaaa bbbb cccc dddd \n  eeee"},
        WrapCase{"NoRightMargin", 1, 1, "aaaa bbbb cccc dddd eeee", "aaaa bbbb cccc dddd eeee"},
        WrapCase{"MarginNotRightOfWrapColumn", 20, 20, "aaaa bbbb cccc dddd eeee",
                 "aaaa bbbb cccc dddd eeee"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypingTest, BlanksPastTheMarginDoNotWrap) {
    show_text("aaaa bbbb cccc", 15);
    right_margin = 10;
    type(" \t");
    EXPECT_EQ(text(), "aaaa bbbb cccc \t");
    // The break goes behind "bbbb ", which ends in column 10, the margin. The blanks nearer to the
    // "d" lie past the margin and are not used, so "cccc" moves down as well.
    type("d");
    EXPECT_EQ(text(), "aaaa bbbb \ncccc \td");
}

TEST_F(TypingTest, WrapKeepsCursorAfterTheTypedCharacter) {
    show_text("", 1);
    right_margin = 20;
    type("aaaa bbbb cccc dddd eeee");
    // The break adds a line end before the cursor, which has to be counted: 20 characters, the
    // line end and "eeee" make 25, so the cursor is at 26.
    EXPECT_EQ(cursor, static_cast<TextPos>(text().size() + 1));
    EXPECT_EQ(cursor_line, 2);
    EXPECT_EQ(cursor_column, 5);
    sent();
    EXPECT_EQ(screen.row(11), "aaaa bbbb cccc dddd");
    EXPECT_EQ(screen.row(12), "eeee");
}

}  // namespace
