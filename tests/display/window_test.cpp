// Windows and refresh: what a person sees after redraws, moves and the
// window commands, checked on a real terminal emulator.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "motion/entity.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// Drives the display code and checks the result on an emulated screen. A test sets text, cursor
// and selection in the editor's global state, calls a redraw, a move or a window command, then
// passes the output to the emulator with show(), or takes the raw bytes with sent() to count
// control sequences. With one window the cursor line stays on row 12 and rows 3 to 22 show text,
// so row r holds line r - 12 + cursor line. With two, the upper window uses rows 3 to 13 around
// row 8, row 14 divides, and rows 15 to 22 belong to the other buffer.
class WindowTest : public EditorTest {
protected:
    // As wide as the wide mode, so the 80 column tests can also see whether anything was drawn
    // beyond column 80.
    Screen screen{24, 132};

    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        term_setup();
        screen_reset();
    }
    // Puts what the editor has sent on the screen.
    void show() {
        // The flush must come first, or text still held by the terminal layer would be missing
        // from what is taken.
        term_flush();
        screen.feed(fake.take_output());
    }
    // Takes the pending output without showing it. A caller that checks the screen afterwards must
    // feed the result itself, because taking the output also empties it.
    std::string sent() {
        term_flush();
        return fake.take_output();
    }
    // Fills the window rows with junk that a redraw must remove.
    void scribble_window() {
        for (int16_t r = 3; r <= 22; ++r) {
            set_write_position(r, 1);
            put_screen_string("#################################################");
        }
        // Leaves the write position on the cursor's row again, after the loop has moved it down to
        // row 22.
        set_write_position(cursor_row, 1);
        // The junk has to reach the emulator now, so that the next show() brings only what the
        // redraw sent.
        show();
    }
    // Position of the first character of line n (1-based) of text t.
    static TextPos line_start(const std::string& t, int n) {
        TextPos p = 1;
        for (int line = 1; line < n; ++line) p = static_cast<TextPos>(t.find('\n', p - 1) + 2);
        return p;
    }
    // Sets the cursor state without drawing. The line number is taken as given, so it must match
    // the position p.
    void put_cursor(TextPos p, int32_t line) {
        cursor = p;
        cursor_line = line;
        recompute_column(p);
    }
    // The range starts at the present cursor and ends at the target, so the cursor must be right
    // before the call. Direction 1 takes the cursor to the end of the range.
    void move_forward_to(TextPos end, int32_t end_line) {
        entity_direction = 1;
        entity_range = EntityRange{cursor, end, cursor_line, end_line};
        show_move();
    }
    // The range still runs from the lower position to the higher one; only the direction says that
    // the cursor goes to its start.
    void move_back_to(TextPos start, int32_t start_line) {
        entity_direction = -1;
        entity_range = EntityRange{start, cursor, start_line, cursor_line};
        show_move();
    }
    static int count_of(const std::string& s, const std::string& what) {
        int n = 0;
        for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
        return n;
    }
    // Lines of different lengths, so that a row drawn over a longer one
    // shows any leftover.
    static std::string numbered_lines(int n) {
        std::string t;
        for (int i = 1; i <= n; ++i) {
            t += "line " + std::to_string(i) + std::string(i % 7 * 3, 'x');
            if (i < n) t += '\n';
        }
        return t;
    }
    // The expected content of one row; it must build a line exactly as numbered_lines() does.
    static std::string numbered(int i) { return "line " + std::to_string(i) + std::string(i % 7 * 3, 'x'); }
};

// Width and form have to agree, or the computed cursor column would drift from what is drawn. The
// columns lie on and between tab stops and on both sides of column 132, where the width of a tab
// changes.
TEST(DisplayForm, EveryByteHasAFormAsWideAsItsWidth) {
    char form[16];
    for (int c = 0; c < 256; ++c) {
        for (int16_t col : {1, 5, 9, 129, 131, 132, 133, 140}) {
            int16_t w = display_form(c, col, form);
            EXPECT_EQ(w, static_cast<int16_t>(std::strlen(form))) << "c=" << c << " col=" << col;
            EXPECT_EQ(w, display_width(c, col)) << "c=" << c << " col=" << col;
        }
    }
}

// Tab stops are at columns 1, 9, 17 and so on, so a tab at column 6 takes 3 cells. Up to column
// 132 a tab goes no further than that column: at 129 it takes 3 cells instead of 8, at 132 none.
// From 133 the normal stops apply again, with 4 cells to reach 137.
TEST(DisplayForm, FormsOfTheSpecialBytes) {
    struct Case { int c; int16_t col; const char* form; } cases[] = {
        {'\t', 1, "        "}, {'\t', 6, "   "}, {'\t', 125, "    "}, {'\t', 129, "   "},
        {'\t', 131, " "}, {'\t', 132, ""}, {'\t', 133, "    "}, {'\t', 137, "        "},
        {0, 1, "<NUL>"}, {7, 1, "<BEL>"}, {8, 1, "<BS>"}, {10, 1, "<LF>"}, {27, 1, "<ESC>"},
        {31, 1, "<US>"}, {127, 1, "<DEL>"}, {128, 1, "<128>"}, {160, 1, "<160>"},
        {161, 1, "\xa1"}, {254, 1, "\xfe"}, {255, 1, "<255>"}, {'A', 1, "A"}, {' ', 1, " "},
    };
    char form[16];
    for (const auto& c : cases) {
        display_form(c.c, c.col, form);
        EXPECT_STREQ(form, c.form) << "c=" << c.c << " col=" << c.col;
    }
}

TEST_F(WindowTest, ShortBufferSitsOnTheCursorRowWithTheRestBlank) {
    set_text("one\ntwo\nthree");
    scribble_window();
    redraw_lines(window_top, window_bottom);
    show();
    for (int r = 3; r <= 22; ++r) {
        if (r == 12) EXPECT_EQ(screen.row(r), "one");
        else if (r == 13) EXPECT_EQ(screen.row(r), "two");
        else if (r == 14) EXPECT_EQ(screen.row(r), "three");
        else EXPECT_EQ(screen.row(r), "") << "row " << r << "\n" << screen.dump();
    }
    // The write position is the cursor's again.
    EXPECT_EQ(write_row, 12);
    EXPECT_EQ(write_column, 1);

    // With the cursor on the last line the text stands above it.
    put_cursor(line_start("one\ntwo\nthree", 3) + 2, 3);
    redraw_lines(window_top, window_bottom);
    show();
    EXPECT_EQ(screen.row(10), "one");
    EXPECT_EQ(screen.row(11), "two");
    EXPECT_EQ(screen.row(12), "three");
    EXPECT_EQ(screen.row(13), "");
    EXPECT_EQ(cursor_column, 3);
}

TEST_F(WindowTest, PartialRedrawsTouchOnlyTheirLines) {
    const std::string t = numbered_lines(30);
    set_text(t);
    put_cursor(line_start(t, 15), 15);
    redraw_lines(window_top, window_bottom);
    show();
    set_write_position(3, 1);
    put_screen_string("top junk");
    set_write_position(22, 1);
    put_screen_string("bottom junk");
    set_write_position(12, 1);
    redraw_lines(-1, 1);
    show();
    EXPECT_EQ(screen.text(3, 1, 8), "top junk");
    EXPECT_EQ(screen.text(22, 1, 11), "bottom junk");
    EXPECT_EQ(screen.row(11), numbered(14));
    EXPECT_EQ(screen.row(13), numbered(16));

    // Lines past the end of the text, asked for alone, are blanked.
    set_text("a\nb");
    redraw_lines(1, 10);
    show();
    EXPECT_EQ(screen.row(13), "b");
    EXPECT_EQ(screen.row(14), "") << screen.dump();
    EXPECT_EQ(screen.row(22), "");
    EXPECT_EQ(screen.row(12), numbered(15));   // the cursor line was not asked for
}

TEST_F(WindowTest, SpecialCharactersShowInTheirForms) {
    fake.utf8 = true;
    // The literal is split after \x07 and \xff because the b or c that follows would otherwise be
    // read as another hex digit.
    set_text("\tx\na\x07" "b\x7f\xa0\xa1\xff" "c");
    redraw_lines(window_top, window_bottom);
    show();
    EXPECT_EQ(screen.row(12), "        x");
    EXPECT_EQ(screen.row(13), "a<BEL>b<DEL><160>\xa1<255>c");
    // The columns add up as a in 1, <BEL> in 2 to 6, b in 7, <DEL> in 8 to 12 and <160> in 13 to
    // 17, which puts the byte A1 in column 18.
    EXPECT_EQ(screen.cell(13, 18).ch, 0xA1u);
}

TEST_F(WindowTest, TabsNearTheWideEdge) {
    screen_width = 132;
    const std::string a128(128, 'a'), a131(131, 'a');
    // In the first line the tab starts at column 129 and fills 3 cells, so y lands on 132. In the
    // second it starts at 132 and takes no room, so z lands there. Both lines just fit, and no
    // overflow marker may appear.
    set_text(a128 + "\ty\n" + a131 + "\tz");
    redraw_lines(window_top, window_bottom);
    show();
    EXPECT_EQ(screen.row(12), a128 + "   y");
    EXPECT_EQ(screen.row(13), a131 + "z");
    EXPECT_FALSE(screen.cell(13, 132).reverse);
}

TEST_F(WindowTest, LongLineEndsInTheMarker) {
    const std::string longer(100, 'q');
    set_text(longer + "\nnext");
    redraw_lines(window_top, window_bottom);
    show();
    // A line too long for the screen gives up its last column: 79 characters are shown and column
    // 80 holds a reverse ">".
    EXPECT_EQ(screen.row(12), std::string(79, 'q') + ">");
    EXPECT_TRUE(screen.cell(12, 80).reverse);
    EXPECT_EQ(screen.row(13), "next");
    EXPECT_EQ(row_extent[12], 80);
}

TEST_F(WindowTest, SelectRangeIsReverseInBothDirections) {
    const std::string t = "abcdefghijklmnopqrstuvwxyz";
    set_text(t);
    struct Case { TextPos select, cursor; } cases[] = {{10, 20}, {20, 10}};
    for (const auto& c : cases) {
        // Slot 0 holds the select position. The lower end is included and the higher one is not,
        // so 10 and 20 mark columns 10 to 19 whichever of them is the cursor.
        tracked_positions[current_main][0] = c.select;
        put_cursor(c.cursor, 1);
        redraw_lines(window_top, window_bottom);
        show();
        for (int col = 1; col <= 26; ++col)
            EXPECT_EQ(screen.cell(12, col).reverse, col >= 10 && col <= 19)
                << "select " << c.select << " cursor " << c.cursor << " column " << col;
        EXPECT_EQ(screen.row(12), t);
    }
}

TEST_F(WindowTest, SelectRangeAcrossLines) {
    const std::string t = "first line\nsecond line\nthird";
    set_text(t);
    tracked_positions[current_main][0] = 7;   // "line" of the first line
    put_cursor(line_start(t, 3) + 2, 3);      // "ir" of the third
    redraw_lines(window_top, window_bottom);
    show();
    EXPECT_FALSE(screen.cell(10, 6).reverse);
    EXPECT_TRUE(screen.cell(10, 7).reverse);
    EXPECT_TRUE(screen.cell(11, 1).reverse);
    EXPECT_TRUE(screen.cell(11, 11).reverse);
    EXPECT_TRUE(screen.cell(12, 2).reverse);
    EXPECT_FALSE(screen.cell(12, 3).reverse);
    EXPECT_EQ(write_attr, 0);   // the rendition is the caller's again
}

TEST_F(WindowTest, MoveOfNineteenLinesScrollsAndTwentyRedraws) {
    const std::string t = numbered_lines(80);
    set_text(t);
    redraw_lines(window_top, window_bottom);
    show();

    move_forward_to(line_start(t, 20) + 3, 20);
    std::string out = sent();
    screen.feed(out);
    EXPECT_EQ(count_of(out, "\x1b" "D"), 19);
    EXPECT_EQ(cursor, line_start(t, 20) + 3);
    EXPECT_EQ(cursor_line, 20);
    EXPECT_EQ(cursor_column, 4);
    for (int r = 3; r <= 22; ++r) EXPECT_EQ(screen.row(r), numbered(r + 8)) << screen.dump();

    move_forward_to(line_start(t, 40), 40);
    out = sent();
    screen.feed(out);
    EXPECT_EQ(count_of(out, "\x1b" "D"), 0);
    for (int r = 3; r <= 22; ++r) EXPECT_EQ(screen.row(r), numbered(r + 28)) << screen.dump();

    // The same limit holds going back: 40 to 21 sends 19 reverse scrolls, ESC M, while 21 to 1
    // redraws.
    move_back_to(line_start(t, 21) + 5, 21);
    out = sent();
    screen.feed(out);
    EXPECT_EQ(count_of(out, "\x1bM"), 19);
    EXPECT_EQ(cursor_column, 6);
    for (int r = 3; r <= 22; ++r) EXPECT_EQ(screen.row(r), numbered(r + 9)) << screen.dump();

    move_back_to(1, 1);
    out = sent();
    screen.feed(out);
    EXPECT_EQ(count_of(out, "\x1bM"), 0);
    EXPECT_EQ(screen.row(12), numbered(1));
    EXPECT_EQ(screen.row(11), "");
    EXPECT_EQ(cursor_column, 1);
}

TEST_F(WindowTest, MovesInTheUpperWindowScrollOnlyItsRows) {
    const std::string t = numbered_lines(40);
    set_text(t);
    cmd_WC();
    set_write_position(16, 1);
    put_screen_string("lower window text");
    show();
    move_forward_to(line_start(t, 11), 11);   // the most the upper window scrolls
    std::string out = sent();
    screen.feed(out);
    EXPECT_EQ(count_of(out, "\x1b" "D"), 10);
    for (int r = 3; r <= 13; ++r) EXPECT_EQ(screen.row(r), numbered(r + 3)) << screen.dump();
    EXPECT_TRUE(screen.cell(14, 1).reverse);
    EXPECT_EQ(screen.row(16), "lower window text");
}

TEST_F(WindowTest, MoveWithinALineKeepsTheColumnAndRedrawsTheSelection) {
    const std::string t = "\tabcdef\nsecond";
    set_text(t);
    // The tab fills columns 1 to 8, so a is in column 9 and position 4, the c, is in column 11.
    move_forward_to(4, 1);
    EXPECT_EQ(cursor_column, 11);
    EXPECT_EQ(cursor, 4);

    tracked_positions[current_main][0] = 4;
    redraw_lines(window_top, window_bottom);
    show();
    // The selection starts at position 4 and the cursor goes to 7, so columns 11 to 13 turn
    // reverse although no line was crossed.
    move_forward_to(7, 1);
    show();
    EXPECT_EQ(cursor_column, 14);
    EXPECT_TRUE(screen.cell(12, 11).reverse);
    EXPECT_TRUE(screen.cell(12, 13).reverse);
    EXPECT_FALSE(screen.cell(12, 14).reverse);

    // The cursor passes the select position. The highlight must flip to columns 9 and 10, and the
    // cells that were reverse before must be drawn plain again.
    move_back_to(2, 1);
    show();
    EXPECT_EQ(cursor_column, 9);
    EXPECT_TRUE(screen.cell(12, 9).reverse);
    EXPECT_TRUE(screen.cell(12, 10).reverse);
    EXPECT_FALSE(screen.cell(12, 11).reverse);
    EXPECT_FALSE(screen.cell(12, 13).reverse);
}

TEST_F(WindowTest, NothingMovesAfterAnError) {
    set_text(numbered_lines(5));
    // Drops whatever the setup has sent, so that the empty output checked at the end speaks for
    // the move alone.
    sent();
    error_flag = 1;
    move_forward_to(10, 2);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(cursor_line, 1);
    term_flush();
    EXPECT_EQ(fake.take_output(), "");
}

TEST_F(WindowTest, ResetSelectClearsTheHighlightQuietly) {
    set_text("abcdefghij");
    tracked_positions[current_main][0] = 1;
    put_cursor(6, 1);
    // The rendition starts as reverse, so the write_attr of 0 at the end must come from cmd_RS.
    set_write_attr(ATTR_REVERSE);
    redraw_lines(window_top, window_bottom);
    show();
    ASSERT_TRUE(screen.cell(12, 3).reverse);
    cmd_RS();
    term_flush();
    std::string out = fake.take_output();
    screen.feed(out);
    EXPECT_EQ(tracked_positions[current_main][0], 0);
    for (int col = 1; col <= 10; ++col) EXPECT_FALSE(screen.cell(12, col).reverse) << col;
    // The command ends with the error flag set but reports nothing: no message, no bell and an
    // empty row 24.
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(message_shown, 0);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(screen.row(24), "");
    EXPECT_EQ(write_attr, 0);
}

TEST_F(WindowTest, SecondWindowIsBlankUntilABufferIsShownThere) {
    const std::string t = numbered_lines(30);
    set_text(t);
    put_cursor(line_start(t, 15), 15);
    redraw_lines(window_top, window_bottom);
    show();
    cmd_WC();
    show();
    EXPECT_EQ(windows_shown, 2);
    EXPECT_EQ(write_row, 8);
    EXPECT_EQ(cursor_row, 8);
    for (int r = 3; r <= 13; ++r) EXPECT_EQ(screen.row(r), numbered(r + 7)) << screen.dump();
    for (int col = 1; col <= 80; ++col) EXPECT_TRUE(screen.cell(14, col).reverse) << col;
    EXPECT_FALSE(screen.cell(14, 81).reverse);
    for (int r = 15; r <= 22; ++r) EXPECT_EQ(screen.row(r), "") << screen.dump();

    cmd_WC();
    show();
    EXPECT_EQ(windows_shown, 1);
    EXPECT_EQ(write_row, 12);
    EXPECT_EQ(window_top, -9);
    EXPECT_EQ(window_bottom, 10);
    EXPECT_EQ(region_top, 1);
    EXPECT_EQ(region_bottom, 24);
    for (int r = 3; r <= 22; ++r) EXPECT_EQ(screen.row(r), numbered(r + 3)) << screen.dump();
    EXPECT_FALSE(screen.cell(14, 1).reverse);
}

TEST_F(WindowTest, LowerWindowShowsTheOtherBufferAroundItsOwnCursor) {
    // MAIN2 holds the text shown below, with its cursor on its line 10.
    current_buffer = &buffers[MAIN2];
    const std::string other = numbered_lines(20);
    set_text(other);
    main_buffers[1].cursor = line_start(other, 10) + 2;
    main_buffers[1].cursor_line = 10;
    main_buffers[1].column = 3;
    tracked_positions[1][0] = line_start(other, 9);

    current_buffer = &buffers[MAIN1];
    set_text("upper\ntext");
    put_cursor(3, 1);
    // Sets up the two window layout by hand; offsets -5 to 5 around row 8 give rows 3 to 13.
    windows_shown = 2;
    other_window = 1;
    write_row = cursor_row = 8;
    window_top = -5;
    window_bottom = 5;
    redraw_lines(window_top, window_bottom);
    draw_other_window();
    show();
    for (int r = 15; r <= 22; ++r) EXPECT_EQ(screen.row(r), numbered(r - 8)) << screen.dump();
    EXPECT_TRUE(screen.cell(17, 1).reverse);    // its own selection
    EXPECT_TRUE(screen.cell(18, 2).reverse);
    EXPECT_FALSE(screen.cell(18, 3).reverse);
    EXPECT_EQ(screen.row(8), "upper");

    // The current buffer's state is its own again.
    EXPECT_EQ(current_buffer, &buffers[MAIN1]);
    EXPECT_EQ(current_main, 0);
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(cursor_line, 1);
    EXPECT_EQ(write_row, 8);
    EXPECT_EQ(cursor_column, 3);
    EXPECT_EQ(cursor_row, 8);
    EXPECT_EQ(window_top, -5);
    EXPECT_EQ(window_bottom, 5);
}

TEST_F(WindowTest, WidthToggleRedrawsEverythingForTheNewWidth) {
    set_text(std::string(120, 'w'));
    cmd_WD();
    show();
    EXPECT_EQ(screen_width, 132);
    EXPECT_TRUE(screen.wide_mode());
    // All 120 characters fit into 132 columns, so there is no marker; back at 80 columns the same
    // line is cut to 79 and a marker.
    EXPECT_EQ(screen.row(12), std::string(120, 'w'));
    EXPECT_TRUE(screen.cell(1, 132).reverse);
    EXPECT_TRUE(screen.cell(23, 132).reverse);
    EXPECT_TRUE(screen.cell(2, 132).ch != 0 || screen.cell(2, 132).reverse) << screen.dump();

    cmd_WD();
    show();
    EXPECT_EQ(screen_width, 80);
    EXPECT_FALSE(screen.wide_mode());
    // The terminal keeps the cells beyond 80; what the editor drew fits 80.
    EXPECT_EQ(screen.text(12, 1, 80), std::string(79, 'w') + ">");
    EXPECT_TRUE(screen.cell(1, 80).reverse);
}

TEST_F(WindowTest, RefreshRedrawsAScreenThatWasDisturbed) {
    set_text("alpha\nbeta");
    cmd_RF();
    show();
    // These bytes go straight to the emulator, so the editor knows nothing of the damage. The
    // second cmd_RF must therefore redraw even rows that it has no reason to think changed.
    screen.feed("\x1b[5;1Hgarbage\x1b[12;3Hzz");
    cmd_RF();
    show();
    EXPECT_EQ(screen.row(5), "");
    EXPECT_EQ(screen.row(12), "alpha");
    EXPECT_EQ(screen.row(13), "beta");
    EXPECT_TRUE(screen.cell(1, 1).reverse);
    EXPECT_FALSE(screen.wide_mode());
}

}  // namespace
