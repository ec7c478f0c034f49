// The terminal driver, byte for byte, and what its output looks like on a
// real terminal emulator.
#include <gtest/gtest.h>
#include <string>
#include "control/buffers.h"
#include "display/terminal.h"
#include "display/window.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// Two channels are tested. The term_ functions send bytes and move the terminal's own cursor,
// which the driver tracks in term_row and term_column. The put_screen_ functions collect
// characters into runs placed by the separate write position; a run is wrapped in ESC 7 and ESC 8,
// which save and restore the terminal's cursor, so it leaves that cursor where it was.
class TerminalTest : public EditorTest {
protected:
    // Everything the driver has sent or holds, and forget it.
    std::string sent() {
        term_flush();
        return fake.take_output();
    }
    // Puts the driver's idea of the cursor at a known place and discards the bytes, so that a test
    // sees only what follows.
    void place_cursor(int16_t row, int16_t column) {
        term_set_cursor(row, column);
        sent();
    }
    // Mostly given ESC 7, which opens each run, so that the count is the number of runs.
    static int count_of(const std::string& s, const std::string& what) {
        int n = 0;
        for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
        return n;
    }
};

TEST_F(TerminalTest, NumbersHaveNoLeadingZerosAndNothingForZeroOrBelow) {
    struct Case { int16_t n; const char* digits; } cases[] = {
        {0, ""}, {-5, ""}, {7, "7"}, {10, "10"}, {132, "132"}, {32767, "32767"},
    };
    for (const auto& c : cases) {
        // Zero and negative numbers send no bytes at all, while put_screen_number shows them.
        term_put_number(c.n);
        EXPECT_EQ(sent(), c.digits) << "n=" << c.n;
    }
}

TEST_F(TerminalTest, CursorMoveTakesTheCheapestForm) {
    struct Case { int16_t row, column; const char* bytes; int16_t end_column; } cases[] = {
        {12, 2, "\r\x1b[1C", 2},
        {12, 1, "\r", 1},
        {12, 30, "\x1b[10D", 30},
        {12, 50, "\x1b[10C", 50},
        {12, 40, "", 40},
        {13, 5, "\n\r\x1b[4C", 5},
        {13, 1, "\n\r", 1},
        {20, 5, "\x1b[20;5H", 5},
        {11, 40, "\x1b[11;40H", 40},
        {12, 100, "\x1b[40C", 80},   // clipped to the screen's width
    };
    for (const auto& c : cases) {
        // The expected bytes are relative to this place, so it is set again for each case. From
        // column 40, column 30 is 10 steps left, while column 2 is a carriage return and one step
        // right. The next row takes line feed and return; other rows need a full position.
        place_cursor(12, 40);
        term_move_cursor(c.row, c.column);
        EXPECT_EQ(sent(), c.bytes) << "to " << c.row << "," << c.column;
        EXPECT_EQ(term_row, c.row);
        // The tracked column is the clipped one, since a later relative move starts from there.
        EXPECT_EQ(term_column, c.end_column);
    }
}

TEST_F(TerminalTest, CursorMovesLandWhereTheDriverBelievesOnARealTerminal) {
    Screen screen;
    term_setup();
    screen_reset();
    const int16_t targets[][2] = {{12, 40}, {12, 2}, {12, 30}, {13, 5}, {20, 5}, {20, 1}, {21, 9}};
    for (const auto& t : targets) {
        term_move_cursor(t[0], t[1]);
        // The first pass also feeds the set-up bytes. After that each move starts where the last
        // one ended, so one wrong belief about the cursor would spoil the moves after it.
        screen.feed(sent());
        EXPECT_EQ(screen.cursor_row(), t[0]);
        EXPECT_EQ(screen.cursor_col(), t[1]);
    }
}

TEST_F(TerminalTest, MoveToTheNextRowFromTheRegionBottomDoesNotScroll) {
    Screen screen;
    term_setup();
    screen_reset();
    set_write_position(22, 1);
    put_screen_string("bottom of the window");
    term_set_region(3, 22);
    term_set_cursor(22, 1);
    // A line feed on the last row of a scrolling region scrolls the region and does not move down.
    // The short form for the next row therefore cannot be used here, or the text on row 22 would
    // move up and the cursor would stay.
    term_move_cursor(23, 1);
    screen.feed(sent());
    EXPECT_EQ(screen.row(22), "bottom of the window") << screen.dump();
    EXPECT_EQ(screen.cursor_row(), 23);
    EXPECT_EQ(screen.cursor_col(), 1);
}

TEST_F(TerminalTest, RegionIsSentOnlyWhenItChangesAndHomesTheCursor) {
    place_cursor(12, 40);
    term_set_region(3, 22);
    term_set_region(3, 22);
    // Setting the region twice sends it once. The terminal homes its cursor when it gets this
    // sequence, so the driver has to record row 1, column 1.
    EXPECT_EQ(sent(), "\x1b[3;22r");
    EXPECT_EQ(region_top, 3);
    EXPECT_EQ(region_bottom, 22);
    EXPECT_EQ(term_row, 1);
    EXPECT_EQ(term_column, 1);

    // A relative move after the region goes where the terminal's cursor is.
    Screen screen;
    // Brings the emulator to the state that the bytes already taken would have left.
    screen.feed("\x1b[12;40H\x1b[3;22r");
    term_move_cursor(2, 5);
    screen.feed(sent());
    EXPECT_EQ(screen.cursor_row(), 2);
    EXPECT_EQ(screen.cursor_col(), 5);
}

TEST_F(TerminalTest, RenditionParametersComeInFixedOrder) {
    struct Case { int16_t a; const char* bytes; } cases[] = {
        {0, "\x1b[0m"}, {9, "\x1b[0;1;7m"}, {6, "\x1b[0;5;4m"}, {15, "\x1b[0;1;5;4;7m"},
    };
    for (const auto& c : cases) {
        term_set_rendition(c.a);
        // The leading 0 clears whatever was on before, so each sequence gives the complete
        // rendition and does not depend on the last one.
        EXPECT_EQ(sent(), c.bytes) << "a=" << c.a;
    }
}

TEST_F(TerminalTest, ScrollingSequences) {
    term_index(3);
    // The literals are split because D is a hex digit and would otherwise be read as part of the
    // \x escape; the 7 and 8 further down are split for the same reason.
    EXPECT_EQ(sent(), "\x1b" "D\x1b" "D\x1b" "D");
    term_reverse_index(2);
    EXPECT_EQ(sent(), "\x1bM\x1bM");
    term_erase_screen();
    EXPECT_EQ(sent(), "\x1b[2J");
    term_wide_mode();
    term_narrow_mode();
    EXPECT_EQ(sent(), "\x1b[?3h\x1b[?3l");
}

TEST_F(TerminalTest, SetupResetAndRestoreSequences) {
    // A region other than the full screen, so that the reset has to send 1;24.
    term_set_region(3, 22);
    sent();
    term_setup();
    screen_reset();
    // Origin mode is turned off so that rows count from the top of the screen and not of the
    // region. Autowrap is turned off so that a character in the last column does not send the
    // cursor to the next row.
    EXPECT_EQ(sent(), "\x1b[?3l\x1b[?6l\x1b[?7l\x1b[?25h\x1b=\x1b[1;24r\x1b[2J\x1b[1;1H");
    EXPECT_EQ(term_row, 1);
    EXPECT_EQ(term_column, 1);
    EXPECT_EQ(attr_table[0], 0x0E);
    EXPECT_EQ(attr_table[1], 12);
    EXPECT_EQ(attr_table[8], 15);
    EXPECT_EQ(attr_table[9], 13);

    // Restore flushes by itself and does not resend a region already set.
    term_restore();
    EXPECT_EQ(fake.take_output(), "\x1b[0m\x1b[?3l\x1b>");
    EXPECT_EQ(term_out_count, 0);
}

TEST_F(TerminalTest, ScreenResetDropsThePendingRunAndForgetsRowExtents) {
    set_write_position(5, 1);
    put_screen_string("gone");
    EXPECT_EQ(row_extent[5], 4);
    // The run was never sent. Flushing it here, and not dropping it, would send text that belongs
    // to the old screen.
    screen_reset();
    EXPECT_EQ(screen_run.count, 0);
    EXPECT_EQ(row_extent[5], 0);
    EXPECT_EQ(sent().find("gone"), std::string::npos);
}

TEST_F(TerminalTest, FullBufferIsWrittenInOnePieceBeforeTheNextByte) {
    for (int i = 0; i < TERM_OUT_SIZE; ++i) term_put_byte('a' + i % 26);
    // Filling the buffer to its last byte writes nothing yet; the byte that no longer fits causes
    // the write and becomes the first of the emptied buffer.
    EXPECT_EQ(fake.writes, 0);
    term_put_byte('#');
    ASSERT_EQ(fake.writes, 1);
    EXPECT_EQ(fake.output.size(), static_cast<std::size_t>(TERM_OUT_SIZE));
    EXPECT_EQ(fake.output.back(), 'a' + (TERM_OUT_SIZE - 1) % 26);
    EXPECT_EQ(term_out_count, 1);
    EXPECT_EQ(term_out[0], '#');
}

TEST_F(TerminalTest, AdjacentCharactersFormOneRunAndAGapStartsAnother) {
    set_write_position(5, 10);
    put_screen_char('a');
    put_screen_char('b');
    EXPECT_EQ(sent(), "\x1b" "7\x1b[5;10Hab\x1b" "8");

    set_write_position(5, 10);
    put_screen_char('a');
    set_write_position(5, 12);
    put_screen_char('c');
    // After "a" the write position is column 11, so a character at 12 does not continue the run
    // and needs its own save, position and restore.
    EXPECT_EQ(sent(), "\x1b" "7\x1b[5;10Ha\x1b" "8\x1b" "7\x1b[5;12Hc\x1b" "8");

    // Another row with the same column breaks the run too.
    set_write_position(5, 10);
    put_screen_char('a');
    set_write_position(6, 11);
    put_screen_char('d');
    // Column 11 is where the run on row 5 would go on, so the row has to be compared as well.
    EXPECT_EQ(count_of(sent(), "\x1b" "7"), 2);
}

TEST_F(TerminalTest, RunAtTheTerminalCursorLeavesOutThePosition) {
    place_cursor(12, 7);
    set_write_position(12, 7);
    put_screen_char('x');
    // The terminal's cursor already stands there, so the run needs no position sequence.
    EXPECT_EQ(sent(), "\x1b" "7x\x1b" "8");
}

TEST_F(TerminalTest, RunQueuedBeforeACursorMoveIsPlacedFromWhereTheCursorWas) {
    // The character is typed at (12, 51) while the terminal's cursor is at
    // (12, 50); the move that follows is still pending when the run goes out.
    Screen screen;
    place_cursor(12, 50);
    screen.feed("\x1b[12;50H");
    // Inserted text stands after the cursor, which stays in front of it.
    set_write_position(12, 51);
    put_screen_char('x');
    cursor_column = 51;
    // The run has to be judged against column 50, where the cursor is when the run goes out.
    // Judged against 51, the target of the move, it would be sent without a position and "x" would
    // land in column 50.
    show_cursor_and_flush();
    screen.feed(fake.take_output());
    EXPECT_EQ(screen.text(12, 50, 51), " x") << screen.dump();
    EXPECT_EQ(screen.cursor_col(), 51);

    // Typing at the cursor itself needs no position.
    place_cursor(12, 51);
    set_write_position(12, 51);
    put_screen_char('y');
    cursor_column = 52;
    show_cursor_and_flush();
    // The run comes first and ESC 8 brings the cursor back to 51; only then does the one step
    // right reach 52.
    EXPECT_EQ(fake.take_output(), "\x1b" "7y\x1b" "8\x1b[1C");
}

TEST_F(TerminalTest, RunsAreAtMost132CharactersAndTheEdgeGetsTheMarker) {
    screen_width = 132;
    set_write_position(3, 1);
    for (int i = 0; i < 133; ++i) {
        put_screen_char('A' + i % 26);
        EXPECT_LE(screen_run.count, MAX_COLUMNS);
    }
    std::string out = sent();
    // The first 132 characters fill one run. Character 133 turns column 132 into the marker, which
    // takes a second.
    EXPECT_EQ(count_of(out, "\x1b" "7"), 2);
    Screen screen(24, 132);
    screen.feed(out);
    EXPECT_EQ(screen.text(3, 130, 132), std::string() + char('A' + 129 % 26) + char('A' + 130 % 26) + '>');
    EXPECT_TRUE(screen.cell(3, 132).reverse);
    EXPECT_FALSE(screen.cell(3, 131).reverse);
}

TEST_F(TerminalTest, LongRowShowsOverflowMarkerInTheLastColumn) {
    std::string row;
    for (int i = 0; i < 85; ++i) row += static_cast<char>('a' + i % 26);
    set_write_position(4, 1);
    put_screen_string(row.c_str());
    // The write position counts on past the edge, to 86 after 85 characters, while the row's
    // extent stops at the screen width of 80.
    EXPECT_EQ(write_column, 86);
    EXPECT_EQ(row_extent[4], 80);
    Screen screen;
    screen.feed(sent());
    EXPECT_EQ(screen.row(4), row.substr(0, 79) + ">");
    EXPECT_TRUE(screen.cell(4, 80).reverse);
    EXPECT_FALSE(screen.cell(4, 79).reverse);
}

TEST_F(TerminalTest, TerminalBytesGoOutBeforeTheNextDirectCharacter) {
    set_write_position(24, 1);
    put_screen_char('a');
    term_put_byte(7);
    put_screen_char('b');
    // The bell forces the pending run out first, which keeps the order of the calls. "b" would
    // have continued the run but now starts a new one.
    EXPECT_EQ(sent(), "\x1b" "7\x1b[24;1Ha\x1b" "8\x07\x1b" "7\x1b[24;2Hb\x1b" "8");
}

TEST_F(TerminalTest, RowExtentIgnoresNormalBlanksAndEraseWritesOnlyWhatIsVisible) {
    set_write_position(6, 1);
    put_screen_string("ab");
    while (write_column <= 20) put_screen_char(' ');
    EXPECT_EQ(row_extent[6], 2);
    sent();
    set_write_position(6, 3);
    // The row's extent is 2, so nothing visible stands from column 3 on and no byte is sent.
    erase_row_end();
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(write_column, 3);

    // A reverse blank is visible.
    set_write_attr(ATTR_REVERSE);
    set_write_position(6, 30);
    put_screen_char(' ');
    EXPECT_EQ(row_extent[6], 30);
    // Bold is current during the erase below, which must bring it back afterwards.
    set_write_attr(ATTR_BOLD);

    Screen screen;
    set_write_position(7, 1);
    put_screen_string("xyz");
    screen.feed(sent());
    ASSERT_EQ(screen.row(7), "xyz");
    set_write_position(7, 2);
    erase_row_end();
    EXPECT_EQ(row_extent[7], 1);
    EXPECT_EQ(write_column, 2);
    EXPECT_EQ(write_attr, ATTR_BOLD);
    std::string out = sent();
    screen.feed(out);
    EXPECT_EQ(screen.row(7), "x");
    // "xyz" has extent 3, so erasing from column 2 blanks columns 2 and 3 and not the rest of the
    // row.
    EXPECT_EQ(count_of(out, " "), 2);   // only as far as the row held characters
}

TEST_F(TerminalTest, AttributeSetsShowAsTheirRenditions) {
    Screen screen;
    struct Case { int16_t attr; bool bold, blink, underline, reverse; } cases[] = {
        {0, false, false, false, false}, {ATTR_BOLD, true, false, false, false},
        {ATTR_BLINK, false, true, false, false}, {ATTR_UNDERLINE, false, false, true, false},
        {ATTR_REVERSE, false, false, false, true}, {9, true, false, false, true},
        {15, true, true, true, true},
    };
    int16_t column = 1;
    for (const auto& c : cases) {
        set_write_attr(c.attr);
        set_write_position(2, column);
        put_screen_char('x');
        // Leaving a column free puts each character in a run of its own, so each has to set its
        // own rendition.
        column = static_cast<int16_t>(column + 2);
    }
    // A terminal-channel byte in between must not inherit a rendition.
    set_write_attr(0);
    screen.feed(sent());
    column = 1;
    for (const auto& c : cases) {
        auto cell = screen.cell(2, column);
        EXPECT_EQ(cell.ch, U'x');
        EXPECT_EQ(cell.bold, c.bold) << "attr " << c.attr;
        EXPECT_EQ(cell.blink, c.blink) << "attr " << c.attr;
        EXPECT_EQ(cell.underline, c.underline) << "attr " << c.attr;
        EXPECT_EQ(cell.reverse, c.reverse) << "attr " << c.attr;
        column = static_cast<int16_t>(column + 2);
    }
}

TEST_F(TerminalTest, DirectWritesKeepTheTerminalCursorAndRendition) {
    Screen screen;
    term_setup();
    screen_reset();
    term_set_cursor(12, 5);
    set_write_attr(9);
    set_write_position(1, 1);
    put_screen_string("status");
    set_write_attr(0);
    // ESC 8 restores the rendition together with the cursor, so the reverse and bold of the status
    // text do not leak into what follows.
    screen.feed(sent());
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 5);
    // Text the terminal prints itself comes out in normal rendition.
    screen.feed("q");
    EXPECT_FALSE(screen.cell(12, 5).reverse);
    EXPECT_FALSE(screen.cell(12, 5).bold);
    EXPECT_TRUE(screen.cell(1, 6).reverse);
}

TEST_F(TerminalTest, CursorIsShownAtTheTextsCursorBeforeAKeyIsAwaited) {
    place_cursor(12, 40);
    cursor_column = 10;
    // Where the last write ended does not matter.
    set_write_position(1, 70);
    term_put_byte(7);
    show_cursor_and_flush();
    // From column 40 to column 10 is 30 steps left; the write position at (1, 70) plays no part.
    EXPECT_EQ(fake.take_output(), "\x07\x1b[30D");
    EXPECT_EQ(term_out_count, 0);
    show_cursor_and_flush();
    EXPECT_EQ(fake.take_output(), "");
}

TEST_F(TerminalTest, APromptHoldsTheCursorAtItsWritePosition) {
    place_cursor(12, 1);
    cursor_column = 5;
    {
        PromptHoldsCursor prompt;
        set_write_position(24, 14);
        // While a prompt is open the cursor is shown at the write position and not at the text's
        // cursor.
        show_cursor_and_flush();
        EXPECT_EQ(fake.take_output(), "\x1b[24;14H");
        {
            PromptHoldsCursor inner;   // prompts may nest
        }
        // Closing the inner prompt must not end the outer one, so open prompts are counted; the
        // cursor still follows the write position.
        set_write_position(24, 15);
        show_cursor_and_flush();
        EXPECT_EQ(fake.take_output(), "\x1b[1C");
    }
    // Closed: back at the text's cursor.
    show_cursor_and_flush();
    EXPECT_EQ(fake.take_output(), "\x1b[12;5H");
    EXPECT_EQ(prompts_open, 0);
}

TEST_F(TerminalTest, SavedWriteStateComesBack) {
    set_write_position(12, 33);
    set_write_attr(ATTR_REVERSE);
    int16_t r, a;
    Column c;
    save_write_state(&r, &c, &a, 24, 1, ATTR_BOLD);
    EXPECT_EQ(write_row, 24);
    EXPECT_EQ(write_column, 1);
    EXPECT_EQ(write_attr, ATTR_BOLD);
    restore_write_state(r, c, a);
    EXPECT_EQ(write_row, 12);
    EXPECT_EQ(write_column, 33);
    EXPECT_EQ(write_attr, ATTR_REVERSE);

    // A null pointer for the attribute leaves it out: it is neither saved nor changed, although
    // bold is passed.
    save_write_state(&r, &c, nullptr, 1, 1, ATTR_BOLD);
    EXPECT_EQ(write_attr, ATTR_REVERSE);
}

// The bytes a character turns into on the direct channel.
struct CharCase { unsigned char c; bool utf8; const char* bytes; };

class DirectCharacterTest : public TerminalTest, public ::testing::WithParamInterface<CharCase> {};

TEST_P(DirectCharacterTest, IsSentSafely) {
    const CharCase& c = GetParam();
    fake.utf8 = c.utf8;
    place_cursor(3, 3);
    // Write position and terminal cursor agree, so the expected bytes need no position sequence.
    set_write_position(3, 3);
    put_screen_char(c.c);
    EXPECT_EQ(sent(), std::string("\x1b" "7") + c.bytes + "\x1b" "8") << "byte " << int(c.c);
}

// Printable Latin-1 goes out as it is, or as two bytes in UTF-8: 233 is 3 * 64 + 41, which gives
// C3 A9. Control codes become "?", since 27 and 155 would start an escape sequence in the middle
// of the text; 160 and 255 are replaced too.
INSTANTIATE_TEST_SUITE_P(Bytes, DirectCharacterTest, ::testing::Values(
    CharCase{'A', false, "A"}, CharCase{'~', true, "~"},
    CharCase{161, false, "\xa1"}, CharCase{161, true, "\xc2\xa1"},
    CharCase{233, true, "\xc3\xa9"}, CharCase{254, true, "\xc3\xbe"},
    CharCase{0, true, "?"}, CharCase{7, false, "?"}, CharCase{27, true, "?"},
    CharCase{127, true, "?"}, CharCase{155, false, "?"}, CharCase{160, true, "?"},
    CharCase{255, false, "?"}));

TEST_F(TerminalTest, RenditionChangesWithinARun) {
    set_write_position(3, 5);
    put_screen_char('a');
    set_write_attr(ATTR_REVERSE);
    put_screen_string("bc");
    set_write_attr(0);
    put_screen_char('d');
    // A change of rendition goes inside the run and does not split it.
    EXPECT_EQ(sent(), "\x1b" "7\x1b[3;5Ha\x1b[0;7mbc\x1b[0md\x1b" "8");

    set_write_attr(9);
    set_write_position(1, 2);
    put_screen_char('s');
    // No reset follows the "s", because ESC 8 brings back the rendition saved at the start of the
    // run.
    EXPECT_EQ(sent(), "\x1b" "7\x1b[1;2H\x1b[0;1;7ms\x1b" "8");
}

TEST_F(TerminalTest, Latin1TextLooksRightInBothEncodings) {
    for (bool utf8 : {true, false}) {
        fake.utf8 = utf8;
        // The emulator has to decode in the encoding the driver sends, or each accented letter
        // would take two cells in UTF-8.
        Screen screen(24, 80, utf8);
        set_write_position(2, 1);
        put_screen_string("caf\xe9 \xa1" "ol\xe9!");
        screen.feed(sent());
        EXPECT_EQ(screen.row(2), "caf\xe9 \xa1" "ol\xe9!") << "utf8=" << utf8;
        EXPECT_EQ(screen.cell(2, 4).ch, 0xE9u);
    }
}

}  // namespace
