// Fill, justification, word wrap while typing, tab adjust and centring.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "command/executor.h"
#include "control/buffers.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/fill.h"
#include "edit/typing.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/screen_fixture.h"

namespace {

// Fixture for the fill, wrap, tab adjust and centring tests. The settings these commands read are
// globals, so SetUp puts the fill state back before each test.
class FillTest : public ScreenEditorTest {
protected:
    void SetUp() override {
        ScreenEditorTest::SetUp();
        reset_fill_state();
    }

    // Writes the three settings straight into the globals. Leaving out just turns justification
    // off, even if an earlier call in the same test had turned it on.
    void margins(int16_t wrap, int16_t right, int16_t just = 0) {
        wrap_column = wrap;
        right_margin = right;
        justify = just;
    }
};

struct FillCase {
    const char* name;
    int16_t wrap, right, justify;
    const char* before;
    const char* after;
};
// Lets the test framework print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& o, const FillCase& c) { return o << c.name; }

// Joins the fixture with the parameter source, so every FillCase runs as a test of its own with
// fresh state.
class FillCases : public FillTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillCases, FillsTheWholeBuffer) {
    const FillCase& c = GetParam();
    show_text(c.before, 1);
    margins(c.wrap, c.right, c.justify);
    run(":TF@EB.");
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(text(), c.after);
    // Expected even for ThreeSpacesKept, where the filled text equals the old one: a fill that
    // succeeds marks the buffer as changed.
    EXPECT_EQ(modified[0], 1);
}

// A broken line keeps the blank after its last word. In BreaksAtMargin20, dddd ends in column 19
// and eeee would end in 24, so the break falls between them. Justifying the first line of
// JustifiedRotates needs one more space, 19 to 20, and it goes into the second gap; the next line
// gets its space in the third. In JustifiedInSeveralPasses 16 columns become 20, two extra spaces
// for each gap. A word longer than the line stands alone and is not split. The names become test
// names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillCases,
    ::testing::Values(
        FillCase{"ThreeSpacesKept", 1, 40, 0, "foo   bar\n", "foo   bar\n"},
        FillCase{"ThreeSpacesJustifiedToOne", 1, 40, 1, "foo   bar\n", "foo bar\n"},
        FillCase{"LineEndAndIndentJoinedByOne", 1, 40, 0, "foo\n  \t bar\n", "foo bar\n"},
        FillCase{"FullStopGetsTwo", 1, 40, 0, "end.\nNext\n", "end.  Next\n"},
        FillCase{"OtherStopsGetTwo", 1, 40, 0, "a;\nb:\nc?\nd!\ne,\nf\n", "a;  b:  c?  d!  e, f\n"},
        FillCase{"BlankLineSeparatesParagraphs", 1, 40, 0, "aaa\nbbb\n\nccc\nddd\n",
                 "aaa bbb\n\nccc ddd\n"},
        FillCase{"BlankLineWithSpacesSeparates", 1, 40, 1, "aaa\nbbb\n  \nccc\nddd\n",
                 "aaa bbb\n  \nccc ddd\n"},
        FillCase{"BreaksAtMargin20", 1, 20, 0, "aaaa bbbb cccc dddd eeee ffff gggg\n",
                 "aaaa bbbb cccc dddd \neeee ffff gggg\n"},
        FillCase{"JoinsThenBreaks", 1, 20, 0, "aaaa\nbbbb\ncccc\ndddd\neeee\nffff\n",
                 "aaaa bbbb cccc dddd \neeee ffff\n"},
        // Column 11: one TAB to 9 and two spaces.
        FillCase{"IndentsToWrapColumn", 11, 30, 0,
                 "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk\n",
                 "aaaa bbbb cccc dddd eeee ffff \n\t  gggg hhhh iiii jjjj \n\t  kkkk\n"},
        FillCase{"LongWordAlone", 1, 10, 0, "ab abcdefghijklmno cd\n",
                 "ab \nabcdefghijklmno \ncd\n"},
        FillCase{"LeadingBlanksAndTrailingBlanksStay", 1, 40, 0, "\n  foo\nbar  \n",
                 "\n  foo bar  \n"},
        // Each broken line ends in column 20; the extra space moves one gap on.
        FillCase{"JustifiedRotates", 1, 20, 1,
                 "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk\n",
                 "aaaa bbbb  cccc dddd \neeee ffff gggg  hhhh \niiii jjjj kkkk\n"},
        // Four spaces over two gaps: passes start again at the first gap.
        FillCase{"JustifiedInSeveralPasses", 1, 20, 1, "aaaaaa bbbbbb cc\ndddddddd\n",
                 "aaaaaa   bbbbbb   cc \ndddddddd\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks a property instead of one exact result: every line but the last reaches column 24, and no
// word is lost or reordered, wherever the extra spaces went.
TEST_F(FillTest, JustifiedLinesEndAtTheRightMargin) {
    show_text(
        "The quick brown fox jumps over the lazy dog and keeps on running far away "
        "from the farm.\n",
        1);
    margins(1, 24, 1);
    run(":TF@EB.");
    std::string t = text();
    std::size_t begin = 0;
    int lines = 0;
    // Walks the lines by their newlines. The text must end in a newline, because the last line is
    // recognised by its newline being the final character.
    for (;;) {
        std::size_t nl = t.find('\n', begin);
        std::string line = t.substr(begin, nl - begin);
        begin = nl + 1;
        // The last line of a paragraph is not stretched, so it need only fit within the margin.
        if (begin >= t.size()) {
            EXPECT_LE(line.size(), 24u) << "last line: " << line;
            break;
        }
        ++lines;
        // The blank kept at a break lies beyond the margin and does not count towards the line's
        // width.
        std::size_t last = line.find_last_not_of(' ');
        EXPECT_EQ(last + 1, 24u) << "line " << lines << ": [" << line << "]";
    }
    EXPECT_GE(lines, 3);
    // Only blanks were added or moved: the words are the same, in order.
    std::string words;
    // Turns each run of blanks and line ends into one space, so the fill's spacing drops out of
    // the comparison. The final newline becomes a space too, hence the one after "farm." in the
    // expected string.
    for (char c : t) {
        if (c == ' ' || c == '\n') {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += c;
        }
    }
    EXPECT_EQ(words,
              "The quick brown fox jumps over the lazy dog and keeps on running far away "
              "from the farm. ");
}

// A refused fill must leave text, cursor and change flag alone. The wrap column has to be less
// than the right margin: 20 with 20 is refused just as 30 with 20 is. A right margin of 1 counts
// as not set, and that message wins although the wrap column equals it too. TF without a range is
// a syntax error, and a backward word from position 1 has nowhere to go.
TEST_F(FillTest, Errors) {
    struct Case {
        const char* command;
        int16_t wrap, right;
        const char* message;
    };
    for (const Case& c : {Case{":TF@EB.", 1, 1, "Right margin not set"},
                          Case{":TF@EB.", 20, 20, "Word wrap to the right of right margin"},
                          Case{":TF@EB.", 30, 20, "Word wrap to the right of right margin"},
                          Case{":TF.", 1, 20, "Command syntax error"},
                          Case{":TF-@W.", 1, 20, "Beginning of buffer reached"}}) {
        show_text("aaaa\nbbbb cccc dddd eeee ffff\n", 1);
        margins(c.wrap, c.right);
        error_flag = 0;  // as before every key
        run(c.command);
        EXPECT_TRUE(error_flag) << c.command;
        EXPECT_EQ(text(), "aaaa\nbbbb cccc dddd eeee ffff\n") << c.command;
        EXPECT_EQ(modified[0], 0) << c.command;
        EXPECT_EQ(cursor, 1) << c.command;
        sent();
        EXPECT_EQ(screen.row(24), c.message) << c.command;
    }
}

// With auto_indent on, the wrap column given to margins is replaced by the column where the cursor
// line's text starts. Four blanks give column 5, so the continuation line gets four blanks as
// well. On the first line cccc ends in column 19 at the latest, while dddd would pass 20.
TEST_F(FillTest, AutoIndentTakesWrapColumnFromCursorLine) {
    show_text("    aaaa bbbb cccc dddd\neeee\n", 1);
    margins(1, 20);
    auto_indent = 1;
    run(":TF@EB.");
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(wrap_column, 5);
    EXPECT_EQ(text(), "    aaaa bbbb cccc \n    dddd eeee\n");

    // The indentation can take the wrap column past the margin.
    show_text("\t\t\taaaa\n", 1);
    // Three tabs put the text in column 25, beyond the right margin of 20, so the fill is refused
    // and the line stays.
    run(":TF@EB.");
    sent();
    EXPECT_EQ(screen.row(24), "Word wrap to the right of right margin");
    EXPECT_EQ(text(), "\t\t\taaaa\n");
}

// The cursor comes back to the character it stood on, wherever the fill
// moved it.
TEST_F(FillTest, CursorStaysOnItsCharacter) {
    struct Case {
        const char* name;
        const char* before;
        TextPos at;  // the cursor, in the text before
        const char* after;
        TextPos at_after;
        int32_t line_after;
        int16_t column_after;
    };
    for (const Case& c : {
             // On a word that is moved to the next line.
             Case{"BrokenWord", "aaaa bbbb cccc dddd eeee\n", 21, "aaaa bbbb cccc dddd \neeee\n", 22,
                  2, 1},
             // After a gap that is joined.
             Case{"AfterJoin", "aaaa\n   bbbb\n", 9, "aaaa bbbb\n", 6, 1, 6},
             // On the line end that is joined.
             Case{"OnJoinedLineEnd", "aaaa.\nbbbb\n", 6, "aaaa.  bbbb\n", 6, 1, 6},
             Case{"InsideLaterWord", "aaaa\nbbbb cccc dddd eeee ffff\n", 28,
                  "aaaa bbbb cccc dddd \neeee ffff\n", 29, 2, 8},
         }) {
        show_text(c.before, c.at);
        margins(1, 20);
        // Calls the fill directly, without a command string. Length + 1 is the position just past
        // the last character, so the range covers the whole buffer.
        fill_range(1, current_buffer->length + 1);
        EXPECT_EQ(text(), c.after) << c.name;
        EXPECT_EQ(cursor, c.at_after) << c.name;
        EXPECT_EQ(cursor_line, c.line_after) << c.name;
        EXPECT_EQ(cursor_column, c.column_after) << c.name;
        sent();
        // The cursor's line stays on row 12 even when its line number changes, so the text around
        // it has to move on the screen.
        EXPECT_EQ(screen.cursor_row(), 12) << c.name;
        EXPECT_EQ(screen.cursor_col(), c.column_after) << c.name;
    }
}

// The backward range ends before the cursor, so the line end in front of eeee is not joined.
// Joining three lines replaces two line ends by spaces and drops three blanks of indentation.
// Everything behind moves back by 3: the cursor from 31 to 28 and the mark from 36 to 33. The
// cursor line goes from 6 to 4.
TEST_F(FillTest, FillBackwardRedrawsTheWindowAroundTheCursor) {
    show_text("intro\n\naaaa bbbb\n   cccc\ndddd\neeee\n\nlast\n", 31);  // on eeee
    margins(1, 40);
    tracked_positions[0][1] = 36;  // a mark on the blank line after eeee
    run(":TF-@PAR.");
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(text(), "intro\n\naaaa bbbb cccc dddd\neeee\n\nlast\n");
    EXPECT_EQ(cursor, 28);
    EXPECT_EQ(cursor_line, 4);
    EXPECT_EQ(tracked_positions[0][1], 33);
    sent();
    EXPECT_EQ(screen.row(7), "");
    EXPECT_EQ(screen.row(8), "");
    EXPECT_EQ(screen.row(9), "intro");
    EXPECT_EQ(screen.row(10), "");
    EXPECT_EQ(screen.row(11), "aaaa bbbb cccc dddd");
    EXPECT_EQ(screen.row(12), "eeee");
    EXPECT_EQ(screen.row(13), "");
    EXPECT_EQ(screen.row(14), "last");
    EXPECT_EQ(screen.row(15), "") << screen.dump();
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 1);
}

// Three lines become one, so "next" rises from row 16 to row 14. The two rows it leaves free must
// be blank, with no remains of the old text.
TEST_F(FillTest, FillForwardRedrawsTheLinesBelow) {
    show_text("aaa\nbbb\nccc\n\nnext\n", 1);
    margins(1, 40);
    run(":TF@PAR.");
    EXPECT_EQ(text(), "aaa bbb ccc\n\nnext\n");
    EXPECT_EQ(cursor, 1);
    sent();
    EXPECT_EQ(screen.row(12), "aaa bbb ccc");
    EXPECT_EQ(screen.row(13), "");
    EXPECT_EQ(screen.row(14), "next");
    EXPECT_EQ(screen.row(15), "");
    EXPECT_EQ(screen.row(16), "");
}

// Typing breaks the line when the first e falls in column 21, past the margin. The line then ends
// in column 19, so one space is added, in its second gap. The two blanks before eeee come from
// wrap column 3; the first line keeps its start in column 1, since only new lines are indented.
TEST_F(FillTest, WordWrapWhileTypingInTheMiddleOfTheText) {
    show_text("\nbelow\n", 1);
    margins(3, 20, 1);
    type("aaaa bbbb cccc dddd eeee");
    // The broken line is justified; the next line starts at the wrap column.
    EXPECT_EQ(text(), "aaaa bbbb  cccc dddd \n  eeee\nbelow\n");
    EXPECT_EQ(cursor, 29);
    EXPECT_EQ(cursor_line, 2);
    EXPECT_EQ(cursor_column, 7);
    sent();
    EXPECT_EQ(screen.row(11), "aaaa bbbb  cccc dddd");
    EXPECT_EQ(screen.row(12), "  eeee");
    EXPECT_EQ(screen.row(13), "below");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 7);
}

// In "abcd efghi" the i sits in column 10, which is still allowed. The j would be in column 11, so
// the whole word goes to a new line and the cursor ends after its six letters, in column 7.
TEST_F(FillTest, WordWrapAtTheMarginItself) {
    show_text("", 1);
    margins(1, 10);
    // A word may end in the margin column; the next letter moves it down.
    type("abcd efghi");
    EXPECT_EQ(text(), "abcd efghi");
    type("j");
    EXPECT_EQ(text(), "abcd \nefghij");
    EXPECT_EQ(cursor_column, 7);
}

// One tab adjust: the command, with its count in front and a minus for reverse, and the text
// before and after it.
struct TadCase {
    const char* name;
    const char* command;
    const char* before;
    const char* after;
};
std::ostream& operator<<(std::ostream& o, const TadCase& c) { return o << c.name; }

class TadCases : public FillTest, public ::testing::WithParamInterface<TadCase> {};

TEST_P(TadCases, MovesIndentationByTabStops) {
    const TadCase& c = GetParam();
    show_text(c.before, 1);
    run(c.command);
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(text(), c.after);
}

// Going forward from column 5, two stops lead to 9 and then 17, which takes two tabs after the old
// four blanks. In reverse, three tabs (column 25) go back to 17 and then 9, leaving one tab, while
// a line at column 7 stops at column 1 although a second step was asked for. For
// ReverseToMidColumn the nearest stop left of column 19 is 17. A range of one line ends where def
// begins, so def is not moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, TadCases,
    ::testing::Values(
        // Blank lines stay as they are; new blanks follow the old ones.
        TadCase{"TwoForward", "2:TAD@EB.", "abc\n    def\n\t\n  \n\nghi",
                "\t\tabc\n    \t\tdef\n\t\n  \n\n\t\tghi"},
        TadCase{"TwoReverse", "-2:TAD@EB.", "\t\t\tabc\n      def\n  \n",
                "\tabc\ndef\n  \n"},
        TadCase{"ReverseToMidColumn", "-:TAD@EB.", "\t\t  x\n", "\t\tx\n"},
        TadCase{"OnlyLinesStartingInRange", ":TAD@L.", "abc\ndef\n", "\tabc\ndef\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FillTest, TabAdjustFollowsTheRulerTabStops) {
    // tab_stops is indexed by column, 1 to 132. With all stops cleared but column 5, the moves
    // below depend on the ruler alone.
    for (int k = 1; k <= 132; ++k) tab_stops[k] = 0;
    tab_stops[5] = 1;
    show_text("a\n", 1);
    run(":TAD@EB.");
    EXPECT_EQ(text(), "    a\n");
    EXPECT_EQ(cursor_column, 5) << "the cursor follows the a";
    // Past the last tab stop the text goes to column 132.
    run("-@BB:TAD@EB.");
    // Tab characters still advance to columns 9, 17 and so on, whatever the ruler says. After the
    // four old blanks the first tab reaches 9, fifteen more reach 129, and three spaces reach 132.
    EXPECT_EQ(text(), "    " + std::string(16, '\t') + "   a\n");
    run("-@BB-:TAD@EB.");
    EXPECT_EQ(text(), "    a\n");
    run("-@BB-:TAD@EB.");
    EXPECT_EQ(text(), "a\n");
}

// Indentation at and past the last column: forward there is no tab stop
// left, so the line stays; reverse goes to the last tab stop the ruler has.
TEST_F(FillTest, TabAdjustAtAndPastTheLastColumn) {
    const std::string last_stop(16, '\t');   // column 129
    // Sixteen tabs give column 1 + 16 * 8 = 129, the last stop set here. From 129, forward adds
    // three blanks to reach 132. Reverse from anywhere beyond 129 lands on it in one step, however
    // long the indentation, so -2 from 5000 blanks goes on to column 121, which is fifteen tabs.
    const struct {
        const char* command;
        int blanks;
        std::string after;   // the line's indentation afterwards
    } cases[] = {
        {":TAD@L.", 128, std::string(131, ' ')},          // from 129 to 132
        {":TAD@L.", 131, std::string(131, ' ')},          // at 132
        {":TAD@L.", 132, std::string(132, ' ')},
        {":TAD@L.", 5000, std::string(5000, ' ')},
        {"-:TAD@L.", 131, last_stop},
        {"-:TAD@L.", 132, last_stop},
        {"-:TAD@L.", 140, last_stop},
        {"-:TAD@L.", 5000, last_stop},
        {"-:TAD@L.", 300000, last_stop},
        {"-2:TAD@L.", 5000, std::string(15, '\t')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.blanks));
        show_text(std::string(static_cast<std::size_t>(c.blanks), ' ') + "x\nnext\n", 1);
        run(c.command);
        // Having no stop left to move to is not an error.
        EXPECT_FALSE(error_flag);
        EXPECT_EQ(text(), c.after + "x\nnext\n");
        EXPECT_EQ(cursor, 1) << "a cursor at the line's start stays there";
        EXPECT_EQ(cursor_column, 1);
    }

    // A tab stop in the last column is the one reverse goes to.
    tab_stops[132] = 1;
    show_text(std::string(5000, ' ') + "x\n", 1);
    run("-:TAD@L.");
    EXPECT_EQ(text(), last_stop + "   x\n");
}

// The indentation of four blanks, a tab and a blank ends at column 10, and reverse rebuilds it as
// one tab to column 9. The y moves from position 8 to 3 and the cursor with it. In the second half
// the character under the cursor is itself part of the indentation, so the cursor is held at the
// line's start.
TEST_F(FillTest, ReverseTabAdjustKeepsTheCursorOnItsCharacter) {
    show_text("    \t xy\n", 8);   // on the y, at column 11
    run("-:TAD-@BB.");
    EXPECT_EQ(text(), "\txy\n");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(cursor_column, 10);
    // At the line's start, on a blank of the indentation: it stays there.
    show_text("  \t\tx\n", 1);
    run("-:TAD@EL.");
    EXPECT_EQ(text(), "\tx\n");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(cursor_column, 1);
    sent();
    EXPECT_EQ(screen.row(12), "        x");
    EXPECT_EQ(screen.cursor_col(), 1);
}

// Each of the two lines gets one tab in front. The d is pushed along by both, from position 5 to
// 7, but by only its own line's tab in columns, from 2 to 10. The third line starts after the
// cursor and is left alone.
TEST_F(FillTest, TabAdjustKeepsCursorOnItsCharacter) {
    show_text("ab\ncd\nef\n", 5);  // on the d
    // From the start of the buffer to the cursor: both lines start in it.
    run(":TAD@BB.");
    EXPECT_EQ(text(), "\tab\n\tcd\nef\n");
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(cursor_line, 2);
    EXPECT_EQ(cursor_column, 10);
    EXPECT_EQ(modified[0], 1);
    sent();
    EXPECT_EQ(screen.row(11), "        ab");
    EXPECT_EQ(screen.row(12), "        cd");
    EXPECT_EQ(screen.row(13), "ef");
    EXPECT_EQ(screen.cursor_col(), 10);
}

TEST_F(FillTest, CentreThenUndeleteTheBlanks) {
    show_text("  abc\nnext\n", 4);  // on the b
    left_margin = 1;
    right_margin = 21;
    run(":CL.");
    EXPECT_FALSE(error_flag);
    // abc and its line end: 1 + 10 - 4 / 2 = 9.
    EXPECT_EQ(text(), "\tabc\nnext\n");
    // The blanks taken from in front of the text are kept in this slot, which is where UU below
    // gets them.
    EXPECT_EQ(slot_text(3), "  ");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(cursor_column, 10);
    EXPECT_EQ(modified[0], 1);
    sent();
    EXPECT_EQ(screen.row(12), "        abc");
    EXPECT_EQ(screen.row(13), "next");
    EXPECT_EQ(screen.cursor_col(), 10);

    run(":UU.");
    EXPECT_EQ(text(), "\ta  bc\nnext\n");
    EXPECT_EQ(cursor, 3);
}

// The start column follows the sum shown in the previous test. "abc" without a line end gives 1 +
// 10 - 3 / 2 = 10, a tab and one space. Margins 5 and 25 give 5 + 10 - 5 / 2 = 13, a tab and four
// spaces. Text wider than the margins would start left of column 1, so it loses its indentation
// and starts there.
TEST_F(FillTest, CentreCases) {
    struct Case {
        const char* name;
        const char* before;
        TextPos at;
        int16_t left, right, replace;
        const char* after;
        TextPos at_after;
    };
    for (const Case& c : {
             // No line end: only the three characters count.
             Case{"AtBufferEnd", "abc", 1, 1, 21, 0, "\t abc", 3},
             Case{"BetweenMargins", "x\nabcd\n", 3, 5, 25, 0, "x\n\t    abcd\n", 8},
             Case{"TooLongForTheMargins", "   abcdefghijklmnopqrstuvwxyz\n", 1, 1, 21, 0,
                  "abcdefghijklmnopqrstuvwxyz\n", 1},
             // Replace mode must not overwrite the text being centred.
             Case{"ReplaceMode", "  abc\n", 6, 1, 21, 1, "\tabc\n", 5},
         }) {
        show_text(c.before, c.at);
        left_margin = c.left;
        right_margin = c.right;
        replace_mode = c.replace;
        run(":CL.");
        EXPECT_FALSE(error_flag) << c.name;
        EXPECT_EQ(text(), c.after) << c.name;
        EXPECT_EQ(cursor, c.at_after) << c.name;
    }
}

// A line of nothing but blanks and tabs counts as empty, and so does the position after the last
// line end. Each refusal must leave the buffer, the cursor and its column as they were.
TEST_F(FillTest, CentreErrorsChangeNothing) {
    struct Case {
        const char* before;
        TextPos at;
        int16_t right;
        const char* message;
    };
    for (const Case& c : {Case{"ab\n\ncd", 4, 21, "Empty line"},
                          Case{"ab\n \t \ncd", 6, 21, "Empty line"},
                          Case{"ab\n", 4, 21, "Empty line"},
                          Case{"ab\n", 2, 1, "Right margin not set"}}) {
        show_text(c.before, c.at);
        // Taken after show_text has placed the cursor, to compare with the column after the
        // refused command.
        const int16_t column = cursor_column;
        right_margin = c.right;
        run(":CL.");
        EXPECT_TRUE(error_flag) << c.before;
        EXPECT_EQ(text(), c.before);
        EXPECT_EQ(cursor, c.at) << c.before;
        EXPECT_EQ(cursor_column, column) << c.before;
        EXPECT_EQ(modified[0], 0) << c.before;
        sent();
        EXPECT_EQ(screen.row(24), c.message);
    }
}

}  // namespace
