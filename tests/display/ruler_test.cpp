/*
 * Draws, saves, loads and edits the ruler, whose margins, indent column and tab stops are globals
 * shared by the drawing, file and key handling code. A typical case sets those globals, a ruler
 * file or scripted keys, runs one ruler function and then looks at the globals, the file or an
 * emulated screen. Output is buffered, so it has to be flushed before it can be searched or
 * replayed. What the fake has received stays there until cleared, so a case that draws or edits
 * twice clears it in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/control.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// What a terminal sends for PF1 and for the right and left arrow keys.
const std::string PREFIX = "\x1bOP";
const std::string RIGHT = "\x1b[C";
const std::string LEFT = "\x1b[D";

class RulerTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        fake.env["LUMO"] = dir + "/";
    }

    // Runs RL on the scripted keys (which must end with Return).
    void ruler_edit(const std::string& keys) {
        fake.input = keys;
        cmd_RL();
    }

    // Index c - 1 of the result is column c. The fake's whole output is replayed on a new screen,
    // so bytes of an earlier drawing have to be cleared first.
    std::string ruler_row(int width) {
        draw_ruler();
        term_flush();
        Screen s(24, width);
        s.feed(fake.output);
        return s.text(2, 1, width);
    }

    std::string tab_stop_list() {
        std::string s;
        for (int c = 1; c <= 132; ++c)
            if (tab_stops[c]) s += std::to_string(c) + " ";
        return s;
    }
};

TEST_F(RulerTest, InitialRulerOn80And132Columns) {
    std::string expected;
    // Stops stand at 1, 9, 17 and so on to 129. Column 1 shows W because the wrap letter is drawn
    // last, over anything else there.
    for (int c = 1; c <= 132; ++c) expected += (c == 1) ? 'W' : (c % 8 == 1 ? 'T' : ' ');
    EXPECT_EQ(ruler_row(80), expected.substr(0, 80));

    fake.output.clear();
    screen_width = 132;
    Screen wide(24, 132);
    draw_ruler();
    term_flush();
    wide.feed(fake.output);
    EXPECT_EQ(wide.text(2, 1, 132), expected);
    // Columns 80 and 132 hold blanks, so this also shows that the reverse video is not limited to
    // the letters.
    for (int c : {1, 9, 80, 129, 132}) EXPECT_TRUE(wide.cell(2, c).reverse) << "column " << c;
}

TEST_F(RulerTest, LettersOverwriteInOrderIndentRightLeftWrap) {
    indent_column = 9;   // over a T
    right_margin = 20;
    left_margin = 20;    // L replaces R at the same column
    wrap_column = 30;
    auto_indent = 1;
    justify = 1;
    std::string row = ruler_row(80);
    EXPECT_EQ(row[8], 'I');
    EXPECT_EQ(row[19], 'L');
    EXPECT_EQ(row[29], 'A');
    // With indent, margins and wrap all moved away from column 1, the tab stop beneath them shows.
    EXPECT_EQ(row[0], 'T');
    right_margin = 40;
    fake.output.clear();
    row = ruler_row(80);
    EXPECT_EQ(row[39], 'J');
}

TEST_F(RulerTest, WritesInitialValuesAsItems) {
    write_ruler_file(0);
    std::string expected = "L1 W1 R1 I1 ";
    for (int c = 1; c <= 129; c += 8) expected += "T" + std::to_string(c) + " ";
    EXPECT_EQ(read_file("ruler0.txt"), expected);
    EXPECT_EQ(error_flag, 0);
}

TEST_F(RulerTest, ReadsMarginsAndClearsTabStops) {
    write_file("ruler4.txt", "L5 W60 R70 ");
    indent_column = 7;
    justify = 1;
    read_ruler_file(4);
    EXPECT_EQ(left_margin, 5);
    EXPECT_EQ(wrap_column, 60);
    EXPECT_EQ(right_margin, 70);
    EXPECT_EQ(justify, 0);        // R sets the plain right margin
    EXPECT_EQ(indent_column, 7);  // not in the file: kept
    EXPECT_EQ(tab_stop_list(), "");
    EXPECT_EQ(error_flag, 0);
}

TEST_F(RulerTest, UnknownItemReportedOnceAndLaterItemsApplied) {
    write_file("ruler1.txt", "X5 L3 T12 ");
    read_ruler_file(1);
    term_flush();
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(fake.output.find('\a'), fake.output.rfind('\a'));   // one bell
    EXPECT_NE(fake.output.find("Illegal contents of ruler file"), std::string::npos);
    EXPECT_EQ(left_margin, 3);
    EXPECT_EQ(tab_stop_list(), "12 ");
}

TEST_F(RulerTest, OutOfRangeAndMalformedItemsSetNothing) {
    // Columns outside 1..132 and items without a number are ignored; the
    // items after them still apply, and nothing outside the tables is touched.
    write_file("ruler2.txt", "T0 T133 T-4 L999 W70000000000 Rx I20 T132 A8 J40 ");
    // T133 is the first column refused and T132 the last one taken. 70000000000 does not fit in 32
    // bits and must not wrap round to a valid column. A8 and J40 each set a column and its flag
    // together.
    read_ruler_file(2);
    EXPECT_EQ(tab_stop_list(), "132 ");
    EXPECT_EQ(left_margin, 1);
    EXPECT_EQ(indent_column, 20);
    EXPECT_EQ(wrap_column, 8);
    EXPECT_EQ(auto_indent, 1);
    EXPECT_EQ(right_margin, 40);
    EXPECT_EQ(justify, 1);
    std::string row = ruler_row(80);
    EXPECT_EQ(row.size(), 80u);
}

TEST_F(RulerTest, CrLfFileAndFinalItemWithoutSeparator) {
    // The line end after the last blank must not count as an unknown item.
    write_file("ruler6.txt", "L1 W1 R1 I1 T1 \r\n");   // written by another editor
    read_ruler_file(6);
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(tab_stop_list(), "1 ");
    write_file("ruler5.txt", "L4\r\nR60\r\nT10");
    read_ruler_file(5);
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(left_margin, 4);
    EXPECT_EQ(right_margin, 60);
    EXPECT_EQ(tab_stop_list(), "10 ");
}

TEST_F(RulerTest, MissingFileReportsAndChangesNothing) {
    left_margin = 6;
    read_ruler_file(7);
    term_flush();
    EXPECT_EQ(error_flag, 1);
    EXPECT_NE(fake.output.find("Could not open ruler file"), std::string::npos);
    EXPECT_EQ(left_margin, 6);
    // A file that is read clears the old stops, but one that cannot be opened must leave them
    // alone.
    EXPECT_EQ(tab_stops[9], 1);
}

TEST_F(RulerTest, TabAndBackspaceMoveTheEditingColumn) {
    // TAB from 1 goes to 9; from 129 (the last stop) to 132; T sets a stop
    // there; BS goes back to 1, where "-" clears the stop at column 1.
    std::string keys;
    for (int i = 0; i < 16; ++i) keys += "\t";   // 1 -> 129
    // The later TAB leaves column 1 for 9, so that DEL has a way to go back; the last T then sets
    // again the stop that "-" cleared.
    keys += "\tT\b-\t\x7fT\r";   // DEL, the usual Backspace key, also goes to 1
    ruler_edit(keys);
    EXPECT_EQ(tab_stops[132], 1);
    EXPECT_EQ(tab_stops[1], 1);
    EXPECT_EQ(tab_stops[129], 1);
}

TEST_F(RulerTest, ReturnPutsTheWritePositionBack) {
    set_write_position(12, 7);
    ruler_edit("\t" + RIGHT + RIGHT + LEFT + "I\r");
    EXPECT_EQ(indent_column, 10);
    EXPECT_EQ(write_row, 12);
    EXPECT_EQ(write_column, 7);
}

TEST_F(RulerTest, RightMarginThenLeftMarginRefusals) {
    left_margin = 5;
    wrap_column = 60;
    std::string to70;
    for (int i = 0; i < 8; ++i) to70 += "\t";                  // column 65
    for (int i = 0; i < 5; ++i) to70 += RIGHT;                 // column 70
    // R is accepted at 70, then five steps right reach 75, where L would put the left margin past
    // the right one.
    ruler_edit(to70 + "R" + RIGHT + RIGHT + RIGHT + RIGHT + RIGHT + "L\r");
    EXPECT_EQ(right_margin, 70);
    EXPECT_EQ(left_margin, 5);
    EXPECT_NE(fake.output.find("Left margin must be left of right margin"), std::string::npos);

    fake.output.clear();
    ruler_edit("\t" + RIGHT + "L\r");                          // column 10
    EXPECT_EQ(left_margin, 10);

    fake.output.clear();
    ruler_edit("\t\tR\r");                                     // column 17: left of wrap 60
    EXPECT_EQ(right_margin, 70);
    EXPECT_NE(fake.output.find("Right margin must be right of left margin and word wrap column"),
              std::string::npos);

    fake.output.clear();
    // Each edit starts at column 1 again, so the longer key string ends at 70 + 9 = 79, right of
    // the margin at 70.
    for (int i = 0; i < 9; ++i) to70 += RIGHT;                 // column 79
    ruler_edit(to70 + "W\r");
    EXPECT_EQ(wrap_column, 60);
    EXPECT_NE(fake.output.find("Word wrap column must be left of right margin"), std::string::npos);
}

TEST_F(RulerTest, BlankRemovesTheRightMargin) {
    right_margin = 9;
    ruler_edit("\t \r");
    // A right margin of 1 stands for none, so no R is drawn for it.
    EXPECT_EQ(right_margin, 1);
    EXPECT_EQ(tab_stops[9], 0);
    std::string row = ruler_row(80);
    EXPECT_EQ(row.find('R'), std::string::npos);
}

TEST_F(RulerTest, PrefixDigitWritesAndDigitReadsBack) {
    ruler_edit("\tA\t\tJ\tI" + PREFIX + "3\r");
    ASSERT_TRUE(file_exists("ruler3.txt"));
    EXPECT_EQ(read_file("ruler3.txt").substr(0, 16), "L1 A9 J25 I33 T1");

    // Back to the initial values, so that what is checked below can only have come from the file.
    reset_ruler_state();
    ruler_edit("3\r");
    EXPECT_EQ(wrap_column, 9);
    EXPECT_EQ(auto_indent, 1);
    EXPECT_EQ(right_margin, 25);
    EXPECT_EQ(justify, 1);
    EXPECT_EQ(indent_column, 33);
    EXPECT_EQ(tab_stops[129], 1);
}

TEST_F(RulerTest, IllegalKeysAreRefusedAndRulerEditingGoesOn) {
    ruler_edit("x" + PREFIX + "x" + PREFIX + RIGHT + "\x1b[5~" + "\tT\r");
    std::size_t count = 0;
    for (std::size_t at = fake.output.find("Illegal character"); at != std::string::npos;
         at = fake.output.find("Illegal character", at + 1))
        ++count;
    EXPECT_GE(count, 1u);
    EXPECT_EQ(tab_stops[9], 1);
    EXPECT_EQ(left_margin, 1);
}

}  // namespace
