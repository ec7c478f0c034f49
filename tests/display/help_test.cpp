// Help screens: paging through the help file with the prompt's keys, as a
// person sees it on a terminal emulator at every key the help waits for.
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>
#include "control/buffers.h"
#include "display/help.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

const char* const PROMPT = "Space or Exit; Return or Next Screen; BS or Prev Screen";
const char* const EXIT = "\x1b[21~";       // function key 10
const char* const PREV = "\x1b[5~";        // function key 25
const char* const NEXT = "\x1b[6~";        // function key 26

// Keys given one at a time; before the first byte of each key the screen
// is taken as it then stands.
class KeyByKeyPlatform : public FakePlatform {
public:
    Screen screen{24, 80};
    std::deque<std::string> keys;
    std::vector<std::vector<std::string>> seen;   // rows 1..24 at each key
    std::vector<int> bells;                        // bells rung by then
    std::vector<std::pair<int, int>> cursors;      // where the cursor waited
    std::vector<bool> prompt_bold;                 // row 24 column 1 in bold
    bool ran_out = false;

    int console_read_byte() override {
        if (current_.empty()) {
            screen.feed(take_output());
            std::vector<std::string> rows(25);
            for (int r = 1; r <= 24; ++r) rows[r] = screen.row(r);
            seen.push_back(rows);
            bells.push_back(screen.bells());
            cursors.emplace_back(screen.cursor_row(), screen.cursor_col());
            prompt_bold.push_back(screen.cell(24, 1).bold);
            if (keys.empty()) {
                // Leave the help rather than end the test program.
                ran_out = true;
                current_ = " ";
            } else {
                current_ = keys.front();
                keys.pop_front();
            }
        }
        unsigned char c = static_cast<unsigned char>(current_[0]);
        current_.erase(0, 1);
        return c;
    }
    bool console_byte_waiting() override { return !current_.empty(); }

private:
    std::string current_;
};

class HelpTest : public EditorTest {
protected:
    KeyByKeyPlatform term;

    void SetUp() override {
        EditorTest::SetUp();
        set_platform(&term);
        term.env["LUMO"] = dir + "/";
        start_like_editor();
        term_setup();
        screen_reset();
        set_text("text line one\ntext line two");
        draw_status();
        draw_ruler();
        redraw_lines(window_top, window_bottom);
        show_message("a message");
    }
    void help_file(const std::string& bytes) { write_file("LUMOHELP.TXT", bytes); }
    void help_with_keys(std::initializer_list<const char*> keys) {
        for (const char* k : keys) term.keys.push_back(k);
        cmd_H();
        // As before the next key: the cursor back at the editor's cursor.
        show_cursor_and_flush();
        term.screen.feed(term.take_output());
        EXPECT_FALSE(term.ran_out) << "the help asked for more keys than were given";
        EXPECT_TRUE(term.keys.empty()) << "the help ended before taking every key";
    }
    static std::string lines(const std::string& prefix, int from, int to) {
        std::string t;
        for (int i = from; i <= to; ++i) t += prefix + std::to_string(i) + "\n";
        return t;
    }
    // Screen n (0-based): the help area rows 3..22 as one text, each row
    // ended by "|", trailing empty rows dropped.
    std::string area(std::size_t n) {
        std::string s;
        if (n >= term.seen.size()) return "(no such screen)";
        int last = 22;
        while (last >= 3 && term.seen[n][last].empty()) --last;
        for (int r = 3; r <= last; ++r) s += term.seen[n][r] + "|";
        return s;
    }
    static std::string rows_of(const std::string& prefix, int from, int to) {
        std::string s;
        for (int i = from; i <= to; ++i) s += prefix + std::to_string(i) + "|";
        return s;
    }
    const Screen& now() const { return term.screen; }
    void expect_editor_screen_back() {
        EXPECT_EQ(now().row(12), "text line one") << now().dump();
        EXPECT_EQ(now().row(13), "text line two") << now().dump();
        EXPECT_EQ(now().row(3), "") << now().dump();
        EXPECT_EQ(now().row(24), "") << "the prompt is cleared";
        EXPECT_NE(now().row(1).find("Line=1"), std::string::npos) << now().dump();
        EXPECT_EQ(now().cursor_row(), 12);
    }
};

TEST_F(HelpTest, FortyFiveLinesShowAsScreensOfTwentyTwentyAndFive) {
    help_file(lines("help ", 1, 45));
    help_with_keys({"\r", "\r", "\r"});
    ASSERT_EQ(term.seen.size(), 3u);
    EXPECT_EQ(area(0), rows_of("help ", 1, 20));
    EXPECT_EQ(area(1), rows_of("help ", 21, 40));
    EXPECT_EQ(area(2), rows_of("help ", 41, 45)) << "the rest of the area is blanked";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(term.seen[i][24], PROMPT) << i;
        EXPECT_NE(term.seen[i][1].find("Column="), std::string::npos) << "status line stays";
        EXPECT_NE(term.seen[i][23].find("Forward"), std::string::npos) << "mode line stays";
        EXPECT_TRUE(term.prompt_bold[i]) << i;
        EXPECT_EQ(term.cursors[i], std::make_pair(24, 56)) << "the cursor waits after the prompt";
    }
    expect_editor_screen_back();
}

TEST_F(HelpTest, PageOfExactlyTwentyLinesThenAFormFeedShowsAnEmptyScreen) {
    help_file(lines("p1 l", 1, 20) + "\f" + "p2 l1\n");
    help_with_keys({"\r", NEXT, "\b", " "});
    ASSERT_EQ(term.seen.size(), 4u);
    EXPECT_EQ(area(0), rows_of("p1 l", 1, 20));
    EXPECT_EQ(area(1), "") << "the form feed is met at the top of the new screen";
    EXPECT_EQ(term.seen[1][24], PROMPT);
    EXPECT_EQ(area(2), "p2 l1|");
    // At the end of the file BS goes to the start of the page before.
    EXPECT_EQ(area(3), rows_of("p1 l", 1, 20));
}

TEST_F(HelpTest, BackKeysGoToThePreviousPageAndPageNumbersStayRight) {
    help_file(lines("A", 1, 3) + "\f" + lines("B", 1, 3) + "\f" + lines("C", 1, 25));
    help_with_keys({"\r",    // form feed after page 1: page 2
                    "\r",    // form feed after page 2: page 3
                    "\b",    // the middle of page 3: page 2 from its start
                    "\r",    // form feed after page 2: page 3 again
                    PREV,    // the middle of page 3 again: page 2
                    "\b",    // form feed after page 2: page 1
                    "\x7f",  // Backspace as most terminals send it: page 1 again
                    "\r",    // then page 2, not page 3
                    EXIT});
    ASSERT_EQ(term.seen.size(), 9u);
    const std::string a = rows_of("A", 1, 3), b = rows_of("B", 1, 3), c = rows_of("C", 1, 20);
    const std::string expected[] = {a, b, c, b, c, b, a, a, b};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(area(i), expected[i]) << "screen " << i;
    EXPECT_EQ(help_page, 2);
}

TEST_F(HelpTest, EveryLeavingKeyLeavesAtTheEndOfTheFile) {
    for (const char* key : {" ", EXIT, "\r", NEXT}) {
        term.seen.clear();
        help_file("one line\n");
        help_with_keys({key});
        EXPECT_EQ(term.seen.size(), 1u);
        expect_editor_screen_back();
    }
}

TEST_F(HelpTest, KeysOutsideThePromptRingTheBellAndChangeNothing) {
    help_file(lines("h", 1, 30));
    // x; function keys 8 and 13 (the codes of BS and Return, but function
    // keys); a cursor key; then space leaves.
    help_with_keys({"x", "\x1b[19~", "\x1b[25~", "\x1b[A", " "});
    ASSERT_EQ(term.seen.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(area(i), rows_of("h", 1, 20)) << i;
        EXPECT_EQ(term.seen[i][24], PROMPT) << i;
        EXPECT_EQ(term.bells[i], term.bells[0] + static_cast<int>(i)) << i;
    }
    expect_editor_screen_back();
}

TEST_F(HelpTest, FileIsReadAsTextAndShownInDisplayForms) {
    std::string wide(90, 'w');
    help_file("a\tb\r\nlone\rcr\r\nc\x01\r\n" + wide + "\r\nend\x1ahidden\n");
    help_with_keys({" "});
    ASSERT_EQ(term.seen.size(), 1u);
    EXPECT_EQ(area(0), "a       b|lone<CR>cr|c<SOH>|" + std::string(79, 'w') + ">|end|");
}

TEST_F(HelpTest, LeavingInTheTwoWindowLayoutRedrawsBothWindows) {
    other_window = 1;
    main_buffers[1].cursor = 1;
    main_buffers[1].cursor_line = 1;
    main_buffers[1].column = 1;
    current_buffer = &buffers[MAIN2];
    set_text("lower window text");
    current_buffer = &buffers[MAIN1];
    seek(*current_buffer, cursor);
    cmd_WC();
    term_flush();
    term.screen.feed(term.take_output());
    ASSERT_EQ(now().row(8), "text line one") << now().dump();
    ASSERT_EQ(now().row(18), "lower window text") << now().dump();
    const std::string other_status = now().row(14);

    help_file(lines("x", 1, 20));
    help_with_keys({" "});
    EXPECT_EQ(now().row(8), "text line one") << now().dump();
    EXPECT_EQ(now().row(9), "text line two") << now().dump();
    EXPECT_EQ(now().row(14), other_status) << now().dump();
    EXPECT_EQ(now().row(18), "lower window text") << now().dump();
    EXPECT_EQ(now().row(3), "") << now().dump();
    EXPECT_EQ(now().row(22), "") << now().dump();
    EXPECT_EQ(now().cursor_row(), 8);
}

TEST_F(HelpTest, MissingHelpFileIsReportedAndTheScreenStays) {
    term_flush();
    term.screen.feed(term.take_output());
    std::vector<std::string> before;
    for (int r = 1; r <= 23; ++r) before.push_back(now().row(r));
    const int bells = now().bells();

    cmd_H();
    term_flush();
    const std::string sent = term.take_output();
    term.screen.feed(sent);
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(now().row(24), "Could not open help file");
    EXPECT_EQ(now().bells(), bells + 1);
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(now().row(r), before[r - 1]) << r;
    EXPECT_EQ(sent.find("\x1b[3;22r"), std::string::npos) << "the scrolling region is left alone";
    EXPECT_TRUE(term.seen.empty()) << "no key is read";
}

}  // namespace
