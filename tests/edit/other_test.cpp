// Marks, opening a line, the case toggle, the search string from the text,
// the typed-ahead test, the status refresh and running the command
// interpreter, with the screen checked on a terminal emulator.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// Commands run against a fake platform that gathers the terminal bytes, and the emulator turns
// those bytes into rows and cells. The emulator keeps its picture between looks, so a test sees
// the sum of everything sent so far. The cursor's line is drawn on row 12, which is why most row
// checks start there.
class OtherTest : public EditorTest {
protected:
    // Latin-1 bytes are shown as such: the fake platform sends them unencoded.
    Screen screen{24, 80, false};

    // The base setup goes first because the terminal calls write through the platform it installs.
    // What they write is not fed to the emulator here; the first look at the screen picks it up.
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        term_setup();
        screen_reset();
    }
    void show_text(const std::string& t) {
        set_text(t);
        draw_status();
        redraw_lines(window_top, window_bottom);
    }
    // The line number is fixed at 1, so p has to lie in the first line. The buffer's own position
    // and the column are brought along because commands rely on them agreeing with the cursor.
    // Nothing is redrawn.
    void put_cursor(TextPos p) {
        cursor = p;
        cursor_line = 1;
        seek(*current_buffer, p);
        recompute_column(p);
    }
    // The flush has to come before the output is taken, or bytes still held by the terminal layer
    // would be missing from the picture.
    Screen& shown() {
        term_flush();
        screen.feed(fake.take_output());
        return screen;
    }
    TextPos* marks() { return tracked_positions[current_main]; }
    // Reading moves the pad's position, so it is saved and put back to keep the look from
    // disturbing the next command. A slot of length 0 gives an empty string.
    static std::string slot_text(const PadSlot& slot) {
        std::string s;
        TextPos saved = pad().pos;
        seek(pad(), slot.start);
        for (int32_t i = 0; i < slot.length; ++i) s += static_cast<char>(get_next_char(pad()));
        seek(pad(), saved);
        return s;
    }
};

TEST_F(OtherTest, MarkZeroSetsTheSelectPointSoTheNextMoveHighlights) {
    show_text("alpha beta gamma");
    run("0:M");
    EXPECT_EQ(marks()[0], 1);
    // The word move goes from 1 to 7, over "alpha ", so columns 1 to 6 are selected. Column 8 is
    // already past the cursor and has to stay plain.
    run("+@W");
    Screen& s = shown();
    EXPECT_TRUE(s.cell(12, 1).reverse) << "the range from the select point is shown selected";
    EXPECT_TRUE(s.cell(12, 5).reverse);
    EXPECT_FALSE(s.cell(12, 8).reverse);
}

TEST_F(OtherTest, MarksOneToTenAreSetAndLargerNumbersRefused) {
    set_text("0123456789abc");
    put_cursor(4);
    run("10:M");
    EXPECT_EQ(marks()[10], 4);
    run("1:M");
    EXPECT_EQ(marks()[1], 4);
    put_cursor(7);
    // 11 is a readable count but no mark, while 40000 is refused as a count, hence two messages.
    // The flag is cleared in each pass so that the second refusal has to set it anew.
    for (auto [refused, message] : {std::pair{"11:M", "Illegal mark number"},
                                    std::pair{"40000:M", "Count too large"}}) {
        error_flag = 0;
        run(refused);
        EXPECT_EQ(error_flag, 1) << refused;
        EXPECT_EQ(shown().row(24), message) << refused;
    }
    // The cursor stood at 7 during the refusals, so a 7 in any entry would show that a refused
    // command had stored a mark after all.
    for (int i = 0; i < TRACKED_COUNT; ++i)
        EXPECT_EQ(marks()[i], (i == 1 || i == 10) ? 4 : 0) << "mark " << i;
}

TEST_F(OtherTest, OpenLineTwiceInMidLineSplitsItAndLeavesTheCursorAtTheFirstPart) {
    show_text("abcdef\nnext");
    // Position 4 is the "d". Two line ends go in there, so the mark on "f" moves from 6 to 8,
    // while the cursor and the mark at 4 now sit on the first new line end.
    put_cursor(4);
    marks()[3] = 4;
    marks()[4] = 6;
    run("2:OL");
    EXPECT_EQ(text(), "abc\n\ndef\nnext");
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(cursor_line, 1);
    EXPECT_EQ(cursor_column, 4);
    EXPECT_EQ(marks()[3], 4) << "a mark at the cursor stays";
    EXPECT_EQ(marks()[4], 8) << "a mark after the cursor moves with its text";
    EXPECT_EQ(modified[current_main], 1);
    Screen& s = shown();
    EXPECT_EQ(s.row(12), "abc") << s.dump();
    EXPECT_EQ(s.row(13), "") << s.dump();
    EXPECT_EQ(s.row(14), "def") << s.dump();
    EXPECT_EQ(s.row(15), "next") << s.dump();
}

TEST_F(OtherTest, OpenLineAtTheStartOfALineMovesTheWholeLineDown) {
    show_text("first\nsecond");
    // The cursor stays at 1, which is now the empty line, so that line takes row 12 and the old
    // first line moves to row 13.
    run(":OL");
    EXPECT_EQ(text(), "\nfirst\nsecond");
    EXPECT_EQ(cursor, 1);
    Screen& s = shown();
    EXPECT_EQ(s.row(12), "") << s.dump();
    EXPECT_EQ(s.row(13), "first") << s.dump();
    EXPECT_EQ(s.row(14), "second") << s.dump();
}

TEST_F(OtherTest, CaseToggleWalksAlongAWordOneCharacterAtATime) {
    show_text("abC d\xc9");
    // Three toggles turn "abC" into "ABc" and step the cursor from 1 to 4. The next three cross
    // the blank, change "d" and pass the byte \xc9 unchanged, ending at 7, one past the last of
    // six characters.
    run(":CE:CE:CE");
    EXPECT_EQ(text(), "ABc d\xc9");
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(cursor_column, 4);
    EXPECT_EQ(shown().row(12).substr(0, 5), "ABc d");
    // Only ASCII letters change; at the end nothing is left to change.
    run(":CE:CE:CE");
    EXPECT_EQ(text(), "ABc D\xc9");
    EXPECT_EQ(cursor, 7);
    // The earlier toggles have marked the buffer modified, so the flag is cleared to let the last
    // check speak for the toggle at the end alone.
    clear_modified();
    run(":CE");
    EXPECT_EQ(text(), "ABc D\xc9");
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(modified[current_main], 0) << "nothing changed at the end of the buffer";
}

TEST_F(OtherTest, CaseToggleAfterASearchChangesTheFoundTextOnly) {
    show_text("Foo bar Baz bar");
    // The search stops at 5 and the toggle right after it takes all three found characters. In the
    // second run the A command between search and toggle breaks that link, so just the "B" at 9
    // changes and the cursor steps to 10.
    run("+@F'bar':CE");
    EXPECT_EQ(text(), "Foo BAR Baz bar");
    EXPECT_EQ(cursor, 5) << "the cursor stays on the found text";
    EXPECT_EQ(shown().row(12), "Foo BAR Baz bar");
    // After any other command, one character again.
    run("+@F'baz':A:CE");
    EXPECT_EQ(text(), "Foo BAR baz bar");
    EXPECT_EQ(cursor, 10);
}

TEST_F(OtherTest, CaseToggleOverTheSelectRangeClearsTheSelection) {
    set_text("one\ntwo three");
    marks()[0] = 2;
    cursor = 8;
    cursor_line = 2;
    seek(*current_buffer, cursor);
    recompute_column(cursor);
    redraw_lines(window_top, window_bottom);
    // The highlight has to be there first, or the checks that it is gone would pass without
    // proving anything.
    ASSERT_TRUE(shown().cell(11, 2).reverse);
    run(":CE");
    EXPECT_EQ(text(), "oNE\nTWO three");
    EXPECT_EQ(cursor, 8);
    EXPECT_EQ(marks()[0], 0);
    Screen& s = shown();
    EXPECT_EQ(s.row(11), "oNE") << s.dump();
    EXPECT_EQ(s.row(12), "TWO three") << s.dump();
    EXPECT_FALSE(s.cell(11, 2).reverse);
    EXPECT_FALSE(s.cell(12, 1).reverse);
}

TEST_F(OtherTest, SearchStringFromTheTextLeavesTextAndCursorAlone) {
    show_text("hello world");
    run(":SL+5@C");
    EXPECT_EQ(slot_text(text_slots[0]), "hello");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(text(), "hello world");
    EXPECT_EQ(modified[current_main], 0);
    // The taken string is the one the next search looks for.
    run("+@N");
    EXPECT_EQ(cursor, 1) << "no second hello: the cursor stays";
    error_flag = 0;
    // From the end of the buffer, five characters backward are taken, yet the slot holds "world"
    // in text order. The search then starts from the top and finds it at 7.
    run("@EB:SL-5@C-@BB+@N");
    EXPECT_EQ(error_flag, 0) << shown().row(24);
    EXPECT_EQ(slot_text(text_slots[0]), "world");
    EXPECT_EQ(cursor, 7);
}

TEST_F(OtherTest, TypeAheadTestSetsTheErrorFlagOnlyWhenAKeyWaits) {
    error_flag = 1;
    run(":TI");
    EXPECT_EQ(error_flag, 0) << "no key waiting clears an earlier error";

    fake.input = "k";
    // Old output is dropped so that the search for a bell looks at the bytes of this run alone.
    fake.output.clear();
    run(":TI");
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(fake.input, "k") << "the waiting key is not read";
    term_flush();
    EXPECT_EQ(fake.output.find('\a'), std::string::npos) << "no bell, no message";
}

TEST_F(OtherTest, TypeAheadEndsARepetition) {
    struct Case { const char* waiting; const char* text; int16_t error; } cases[] = {
        {"", "aaaaa", 0},
        {"k", "a", 1},
    };
    for (const auto& c : cases) {
        set_text("");
        error_flag = 0;
        fake.input = c.waiting;
        // Each round inserts an "a" and tests for a waiting key. With none, all five rounds run.
        // With one, TI fails, the second group runs OE, and that ends the repetition after one "a"
        // with the error flag left set.
        run("5(:I'a'^E(:TI)(:OE'stop'))");
        EXPECT_EQ(text(), c.text) << c.waiting;
        EXPECT_EQ(error_flag, c.error) << c.waiting;
        EXPECT_EQ(fake.input, c.waiting);
    }
}

TEST_F(OtherTest, UpdateShowsTheStatusAndSendsEverythingAtOnce) {
    show_text("a\nb\nc");
    shown();
    cursor_line = 3;
    cursor_column = 7;
    run(":UPD");
    // Nothing flushed here: what UPD sent is all there is.
    Screen& s = shown();
    EXPECT_NE(s.row(1).find("Line=3"), std::string::npos) << s.row(1);
    EXPECT_NE(s.row(1).find("Column=7"), std::string::npos) << s.row(1);
    EXPECT_EQ(s.cursor_row(), 12);
    EXPECT_EQ(s.cursor_col(), 7);
}

// A platform whose command interpreter looks at the screen when it starts.
class ShellPlatform : public FakePlatform {
public:
    std::string output_when_run;
    int keys_waiting_when_run = -1;
    // The copy is taken before the command's own output is added, so its length marks the point in
    // the output where the interpreter took over.
    bool run_command(const char* line) override {
        output_when_run = output;
        keys_waiting_when_run = static_cast<int>(input.size());
        output += "command output\r\n";
        return FakePlatform::run_command(line);
    }
};

class SysTest : public OtherTest {
protected:
    ShellPlatform shell;
    // The base setup still writes to the first platform. Its bytes are fed to the emulator before
    // those of the shell platform, keeping the order in which they were produced. From here on
    // tests look through shown_on_shell, because shown would drain the platform no longer in use.
    void SetUp() override {
        OtherTest::SetUp();
        set_platform(&shell);
        draw_ruler();
        show_text("first line\nsecond");
        screen.feed(fake.take_output());
        term_flush();
        screen.feed(shell.take_output());
    }
    Screen& shown_on_shell() {
        term_flush();
        screen.feed(shell.take_output());
        return screen;
    }
};

TEST_F(SysTest, CommandLineRunsOnAClearedScreenThenWaitsForAKeyAndRedraws) {
    // Two keys are queued so that the one left over shows how many the wait has read.
    shell.input = "kz";
    run(":SYS'ls -l'");
    EXPECT_EQ(shell.commands_run, "ls -l\n");
    // Handed over: screen erased, cursor home, keypad numeric, all sent.
    Screen before(24, 80);
    before.feed(shell.output_when_run);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(before.row(r), "") << before.dump();
    EXPECT_EQ(before.cursor_row(), 1);
    // Terminal setup also switches the keypad, so what counts is the last switch: no application
    // mode sequence may follow the final numeric one.
    const std::size_t numeric = shell.output_when_run.rfind("\x1b>");
    ASSERT_NE(numeric, std::string::npos);
    EXPECT_EQ(shell.output_when_run.find("\x1b=", numeric), std::string::npos)
        << "the keypad is left in numeric mode";

    const std::string after = shell.output.substr(shell.output_when_run.size());
    ASSERT_NE(after.find("\nPress any key to return to Lumo"), std::string::npos);
    EXPECT_EQ(shell.input, "z") << "exactly one key ends the wait";
    EXPECT_NE(after.find("\x1b="), std::string::npos) << "the terminal is set up again";

    // The emulator has now also been fed the command's output and the prompt, so the expected rows
    // show that the redraw has replaced both.
    Screen& s = shown_on_shell();
    EXPECT_NE(s.row(1).find("Line=1"), std::string::npos) << s.dump();
    EXPECT_EQ(s.row(12), "first line") << s.dump();
    EXPECT_EQ(s.row(13), "second") << s.dump();
    EXPECT_NE(s.row(23).find("Forward"), std::string::npos) << s.dump();
    EXPECT_EQ(s.row(24), "") << s.dump();
    EXPECT_EQ(error_flag, 0);
}

TEST_F(SysTest, EmptyArgumentStartsAnInteractiveInterpreterAndNeedsNoKey) {
    shell.input = "k";
    run(":SYS''");
    // An empty argument still reaches the platform as a line end, which tells this case apart from
    // a command that was never run.
    EXPECT_EQ(shell.commands_run, "\n");
    EXPECT_EQ(shell.input, "k") << "no key is waited for";
    EXPECT_EQ(shell.output.find("Press any key"), std::string::npos);
    Screen& s = shown_on_shell();
    EXPECT_EQ(s.row(12), "first line") << s.dump();
}

TEST_F(SysTest, InterpreterThatCannotStartIsReportedOnTheRedrawnScreen) {
    shell.command_result = false;
    shell.input = "k";
    run(":SYS'make'");
    EXPECT_EQ(shell.input, "k");
    EXPECT_EQ(shell.output.find("Press any key"), std::string::npos);
    EXPECT_EQ(error_flag, 1);
    Screen& s = shown_on_shell();
    // The message has to be written after the redraw, or the redraw would wipe it from row 24.
    EXPECT_EQ(s.row(24), "Error spawning process, maybe not enough memory") << s.dump();
    EXPECT_EQ(s.row(12), "first line") << s.dump();
}

TEST_F(SysTest, SkippedSysRunsNothing) {
    // OE starts the skipping, and SYS then has to pass over its quoted argument without running
    // it. The missing "y" shows that skipping goes on behind it.
    run(":OE'stop':SYS'rm -rf x':I'y'");
    EXPECT_EQ(shell.commands_run, "");
    EXPECT_EQ(text(), "first line\nsecond");
}

}  // namespace
