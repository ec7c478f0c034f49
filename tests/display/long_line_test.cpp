// Lines far wider than the screen: display columns hold any length a line can
// have, and the screen shows the line's start with the '>' marker, whatever
// the cursor's column.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "motion/entity.h"
#include "store/text.h"
#include "support/screen_fixture.h"

namespace {

class LongLineTest : public ScreenEditorTest {
protected:
    LongLineTest() : ScreenEditorTest(false) {}

    void SetUp() override {
        ScreenEditorTest::SetUp();
        term_setup();
        screen_reset();
        draw_status();
        sent();
    }
    // The window row of a line too long for the screen: its first 79
    // characters and the marker.
    static std::string cut(const std::string& line) { return line.substr(0, 79) + ">"; }
    std::string status_column() {
        update_status();
        sent();
        // A column of six digits reaches the "Line=" that follows.
        std::string row = screen.text(1, 42, 54);
        return row.substr(0, row.find(' '));
    }
    void expect_rows_in_range() {
        for (int r = 1; r <= SCREEN_ROWS; ++r) {
            EXPECT_GE(row_extent[r], 0) << "row " << r;
            EXPECT_LE(row_extent[r], screen_width) << "row " << r;
        }
    }
};

// Around the 16-bit limits: moving to the line's end, typing there and at its
// start, and redrawing, the row keeps showing the line's start.
TEST_F(LongLineTest, LinesPastSixteenBitColumnsShowTheirStart) {
    for (int n : {32766, 32767, 32768, 65535, 65536, 65537, 100000}) {
        SCOPED_TRACE(n);
        const std::string line(static_cast<std::size_t>(n), 'x');
        show_text(line + "\nnext\n", 1);
        EXPECT_EQ(screen.row(12), cut(line));

        key("@EL");
        EXPECT_EQ(cursor_column, n + 1);
        EXPECT_EQ(status_column(), "Column=" + std::to_string(n + 1));
        type("e");
        EXPECT_EQ(cursor_column, n + 2);
        sent();
        EXPECT_EQ(screen.row(12), cut(line));
        EXPECT_EQ(screen.cursor_col(), 80);

        key("-@BB");
        type("k");
        sent();
        EXPECT_EQ(screen.row(12), cut("k" + line));
        EXPECT_EQ(screen.row(13), "next");
        key(":RF");
        sent();
        EXPECT_EQ(screen.row(12), cut("k" + line));
        EXPECT_TRUE(text() == "k" + line + "e\nnext\n");
        expect_rows_in_range();
    }
}

// Characters 65 536 columns on must not come round to the screen's start.
TEST_F(LongLineTest, TextFarPastTheEdgeIsNotShown) {
    const std::string line = std::string(65536, 'a') + std::string(100, 'Z');
    show_text(line + "\n", 1);
    EXPECT_EQ(screen.row(12), cut(line));
    key("@EL");
    key("-50@C");
    type("q");
    sent();
    EXPECT_EQ(screen.row(12), cut(line));
    EXPECT_EQ(cursor_column, 65536 + 50 + 2);
}

// 6 553 bytes shown as "<155>" and two letters: exactly 32 767 columns.
TEST_F(LongLineTest, WideCharacterFormsPastSixteenBitColumns) {
    std::string line;
    for (int i = 0; i < 6553; ++i) line += '\x9b';
    line += "ab";
    std::string shown;
    for (int i = 0; i < 16; ++i) shown += "<155>";
    show_text(line + "\n", 1);
    EXPECT_EQ(screen.row(12), cut(shown));
    type("k");
    key("@EL");
    EXPECT_EQ(cursor_column, 1 + 1 + 6553 * 5 + 2);
    type("z");
    key(":RF");
    sent();
    EXPECT_EQ(screen.row(12), cut("k" + shown));
    EXPECT_TRUE(text() == "k" + line + "z\n");
    expect_rows_in_range();
}

// A TAB reaches the next 8k + 1 at any column past 132: never more than 8 blanks.
TEST_F(LongLineTest, TabWidthPastTheLastColumn) {
    const struct { Column col; int width; } cases[] = {
        {1, 8},      {129, 3},     {131, 1},     {132, 0},     {133, 4},
        {32767, 2},  {32768, 1},   {32769, 8},   {65529, 8},   {65530, 7},
        {65536, 1},  {65537, 8},   {100001, 8},  {2000000003, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(display_width('\t', c.col), c.width);
        char form[16];
        std::memset(form, '#', sizeof form);
        EXPECT_EQ(display_form('\t', c.col, form), c.width);
        EXPECT_EQ(std::string(form), std::string(static_cast<std::size_t>(c.width), ' '));
    }
}

TEST_F(LongLineTest, TabAfterSixtyFiveThousandColumns) {
    for (int n : {65528, 65529}) {
        SCOPED_TRACE(n);
        const std::string line = std::string(static_cast<std::size_t>(n), 'x') + "\ty";
        show_text(line + "\n", 1);
        key("@EL");
        // The TAB at column n + 1 reaches the next 8k + 1.
        const int after_tab = ((n) / 8 + 1) * 8 + 1;
        EXPECT_EQ(cursor_column, after_tab + 1);
        key("-@C");
        EXPECT_EQ(cursor_column, after_tab);
        type("z");
        sent();
        EXPECT_EQ(screen.row(12), cut(line));
    }
}

// At column 40 001 nothing is left of the tab stops and the indent column.
TEST_F(LongLineTest, TabAndIndentCommandsAtTheEndOfALongLine) {
    const std::string line(40000, 'x');
    show_text(line + "\n", 1);
    key("@EL");
    EXPECT_EQ(cursor_column, 40001);
    key(":TAB");
    EXPECT_FALSE(error_flag);
    EXPECT_TRUE(text() == line + "\n") << "past the last tab stop TAB types nothing";
    EXPECT_EQ(cursor_column, 40001);
    key("3:TAB");
    EXPECT_TRUE(text() == line + "\n");
    key(":LS");
    EXPECT_EQ(indent_column, 132);
    key(":TAB");
    EXPECT_TRUE(text() == line + "\n");
    sent();
    EXPECT_EQ(screen.row(12), cut(line));
}

// The goal column of vertical moves is a display column too.
TEST_F(LongLineTest, VerticalMoveKeepsAGoalColumnPastSixteenBits) {
    const std::string upper(40000, 'x'), lower(50000, 'y');
    show_text(upper + "\n" + lower + "\n", 1);
    key("@EL");
    key("+@V");
    EXPECT_EQ(cursor_line, 2);
    EXPECT_EQ(cursor_column, 40001);
    EXPECT_EQ(cursor, 40001 + 1 + 40000);
    key("-@V");
    EXPECT_EQ(cursor_line, 1);
    EXPECT_EQ(cursor, 40001);
}

}  // namespace
