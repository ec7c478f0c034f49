// The editor's start-up order and its two abnormal ends, run in-process:
// the start-up command file, the start line, fatal errors and the
// emergency end.
#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include "control/buffers.h"
#include "control/control.h"
#include "control/fatal.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "files/journal.h"
#include "files/loadsave.h"
#include "platform/platform.h"
#include "support/editor_fixture.h"
#include "support/journal_files.h"

namespace {

// A key file of our own: Ctrl-Q quits.
const char* const KEYS = "A017:Q.\r\n";
// L gives the left margin and W the wrap column.
const char* const RULER = "L1 W70 R1 I1 T1 T9 T17 ";

// Gives the editor a LUMO directory of its own with a key file and a ruler, and runs the whole
// start-up on it. run_editor comes back only when the editor has quit, so each test must supply a
// quit, as Ctrl-Q in fake.input or as :Q in the command file. Running out of input would end the
// whole test program.
class StartupTest : public EditorTest {
protected:
    std::string lumo;

    void SetUp() override {
        EditorTest::SetUp();
        // The final slash is needed because file names are appended directly.
        lumo = dir + "/lumo/";
        ASSERT_EQ(mkdir(lumo.c_str(), 0700), 0);
        fake.env["LUMO"] = lumo;
        write_file(lumo + "Lumokeys.Txt", KEYS);
        write_file(lumo + "ruler0.txt", RULER);
    }

    // A test that does not call this starts without a command file.
    void commands(const std::string& text) { write_file(lumo + "Lumocom.Txt", text); }

    // The part of start-up before run_editor, then run_editor itself.
    void start() {
        term_setup();
        screen_reset();
        set_default_tab_stops();
        draw_status();
        draw_ruler();
        run_editor();
    }
};

TEST_F(StartupTest, CommandFileStopsAtTheFirstError) {
    // The second line fails after showing its text, so the third must not run. The insertion of
    // the first line stays.
    commands(":I/one/\n:OE/boom/\n:I/three/\n");
    fake.input = "\x11y";   // then quit, confirming the unsaved change
    start();
    EXPECT_EQ(text(), "one");
    EXPECT_NE(fake.output.find("boom"), std::string::npos);
    EXPECT_EQ(running, 0);
    EXPECT_TRUE(fake.input.empty());
}

// LUMO naming a deep directory: every file of the editor's own is found
// there, however long the name.
TEST_F(StartupTest, LongLumoFindsRulerKeysAndCommandFile) {
    std::string deep = dir;
    // Twelve levels of 51 characters add 612 to dir. The length has to come from depth, because
    // file systems commonly limit a single name to 255 bytes.
    for (int i = 0; i < 12; ++i) {
        deep += "/" + std::string(50, static_cast<char>('a' + i));
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    deep += "/";
    ASSERT_GT(deep.size(), 600u);
    fake.env["LUMO"] = deep;
    write_file(deep + "Lumokeys.Txt", KEYS);
    // These margins differ from those in RULER, so the values 3 and 60 checked below can only come
    // from this file.
    write_file(deep + "ruler0.txt", "L3 W60 R1 I1 T1 T9 ");
    write_file(deep + "Lumocom.Txt", ":I/ran/\n");
    fake.input = "\x11y";
    start();
    EXPECT_EQ(fake.output.find("Could not open ruler file"), std::string::npos);
    EXPECT_EQ(left_margin, 3);
    EXPECT_EQ(wrap_column, 60);
    EXPECT_EQ(text(), "ran");
    EXPECT_EQ(running, 0);
}

TEST_F(StartupTest, CommandFileReadAsTextInPiecesOf79) {
    struct Case {
        const char* what;
        std::string file;
        std::string text;
    };
    // With :I/ in front and / behind, 75 letters make exactly 79 characters. With 80 letters the
    // line has 84, so the first piece is :I/ and 76 letters without the closing slash; that is an
    // error, and the rest of the file is not run.
    const std::string a75(75, 'a'), a80(80, 'a');
    const Case cases[] = {
        {"CR LF line ends", ":I/ab/\r\n:I/ab/\r\n", "abab"},
        {"a last line without a line feed", ":I/ab/\n:I/ab/", "abab"},
        {"Ctrl-Z ends the file", ":I/one/\r\n\x1a:I/two/\r\n", "one"},
        {"a line of exactly 79 characters is one line", ":I/" + a75 + "/\n:I/a/\n", a75 + "a"},
        // The first 79 characters run alone: their string has no end.
        {"a longer line is cut", ":I/" + a80 + "/\n", ""},
        {"empty lines do nothing", "\n\n:I/x/\n\n", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is a complete start-up in the same process, so the state and the buffers left
        // by the case before must be put back first.
        reset_editor_state();
        for (auto& b : buffers) clear_buffer(b);
        init_all_buffers();
        commands(c.file);
        fake.output.clear();
        // The y confirms quitting where text was inserted. Keys that a case does not need stay
        // unread and are not checked.
        fake.input = "\x11yy";
        start();
        EXPECT_EQ(text(), c.text);
    }
}

TEST_F(StartupTest, QuitInTheCommandFileEndsBeforeTheMainLoop) {
    // Nothing has been changed at this point, so Q asks no question and none of the scripted keys
    // is used as an answer.
    commands(":Q\n:I/never/\n");
    fake.input = "zzz";
    start();
    EXPECT_EQ(running, 0);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(fake.input, "zzz") << "the main loop read keys";
    // The screen is erased and the terminal given back, and nothing of the
    // notice line is written over the user's terminal afterwards.
    std::size_t erase = fake.output.rfind("\x1b[2J");
    ASSERT_NE(erase, std::string::npos);
    // ESC > puts the keypad back to numeric mode. The search begins at the last erase, so the
    // reset must come after it.
    EXPECT_NE(fake.output.find("\x1b>", erase), std::string::npos);
    EXPECT_EQ(fake.output.find(NOTICE_LINE), std::string::npos);
}

// The counterpart of the test above: a command file that does not quit lets the start-up go on to
// the notice line.
TEST_F(StartupTest, NoticeLineShownAfterTheCommandFile) {
    commands(":I/x/\n");
    fake.input = "\x11y";
    start();
    std::size_t notice = fake.output.find(NOTICE_LINE);
    EXPECT_NE(notice, std::string::npos);
    EXPECT_EQ(text(), "x");
}

TEST_F(StartupTest, ErrorsBeforeTheCommandFileKeepItFromRunning) {
    struct Case {
        const char* what;
        int16_t start_line;
        bool ruler;
    };
    const Case cases[] = {
        {"start line beyond the end of the file", 9, true},
        {"missing ruler file", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_editor_state();
        for (auto& b : buffers) clear_buffer(b);
        init_all_buffers();
        fake.output.clear();
        journaling = 0;
        // SetUp writes the ruler only once and nothing here puts it back, so the case without it
        // has to stay last.
        if (!c.ruler) std::remove((lumo + "ruler0.txt").c_str());
        write_file("a.txt", "1\r\n2\r\n3\r\n");
        file_bindings[0].input_name = file_bindings[0].output_name = "a.txt";
        initial_line = c.start_line;
        commands(":I/never/\n");
        fake.input = "\x11y";
        start();
        // In both cases the file itself is still loaded and the cursor stands at its start; only
        // the command file is skipped.
        EXPECT_EQ(text(), "1\n2\n3\n");
        EXPECT_EQ(cursor_line, 1);
        EXPECT_EQ(cursor, 1);
    }
}

TEST_F(StartupTest, StartLineMovesTheCursor) {
    journaling = 0;
    write_file("a.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
    file_bindings[0].input_name = file_bindings[0].output_name = "a.txt";
    initial_line = 3;
    fake.input = "\x11";
    start();
    EXPECT_EQ(cursor_line, 3);
    EXPECT_EQ(cursor, 9);
    EXPECT_EQ(text(), "one\ntwo\nthree\nfour\n");
}

// Every name under path, relative to it, directories included.
void list_tree(const std::string& path, const std::string& rel, std::set<std::string>& out) {
    DIR* d = opendir(path.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // Without this the recursion would enter the same directory again and again.
        if (n == "." || n == "..") continue;
        out.insert(rel + n);
        struct stat st;
        if (stat((path + "/" + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            list_tree(path + "/" + n, rel + n + "/", out);
    }
    closedir(d);
}

// The editor ends its process in these tests, so the editing runs in the child of EXPECT_EXIT. The
// parent then looks at the directory both share.
class EndTest : public EditorTest {
protected:
    // Loads a file big enough to need its work files, opens its journal and
    // journals three typed bytes.
    void edit_and_type() {
        start_like_editor();
        std::string big;
        for (int i = 0; i < 400; ++i) big += "line " + std::to_string(i) + "\r\n";
        write_file("a.txt", big);
        file_bindings[0].input_name = file_bindings[0].output_name = "a.txt";
        edit_file("a.txt");
        fake.input = "abc";
        for (int i = 0; i < 3; ++i) read_key_byte();
        bool work_files = false;
        for (auto& w : buffers[MAIN1].work_files) work_files |= w.stream != nullptr;
        // A googletest failure in the child would not reach the parent. The status 99 matches
        // neither 0 nor 1, so EXPECT_EXIT fails instead.
        if (!work_files) std::_Exit(99);   // the test would show nothing
    }
    void expect_only_file_and_journal() {
        std::set<std::string> left;
        list_tree(dir, "", left);
        // The sets must be equal, so a work file left behind fails the test just as a missing
        // journal does.
        EXPECT_EQ(left, (std::set<std::string>{"a.JOU", "a.txt"}));
        EXPECT_EQ(journal_typed(read_file("a.JOU")), "abc");
    }
};

using EndDeathTest = EndTest;

TEST_F(EndDeathTest, FatalErrorShowsItsMessageKeepsJournalsAndDeletesWorkFiles) {
    // EXPECT_EXIT compares its pattern with the child's stderr, while the message goes to the fake
    // terminal.
    fake.output_to_stderr_on_exit = true;
    // The output is cleared just before the error, so the anchored pattern covers all that is
    // sent: cursor to the top left, bell, message.
    EXPECT_EXIT(
        {
            edit_and_type();
            fake.output.clear();
            fatal_error("Error reading data from buffer");
        },
        ::testing::ExitedWithCode(0),
        "^\x1b\\[1;1H\aFatal Lumo error: Error reading data from buffer: Session aborted$");
    expect_only_file_and_journal();
}

TEST_F(EndDeathTest, FatalErrorBeforeTheBuffersExist) {
    fake.output_to_stderr_on_exit = true;
    EXPECT_EXIT(
        {
            reset_store_state();
            fatal_error("Illegal argument");
        },
        ::testing::ExitedWithCode(0), "Fatal Lumo error: Illegal argument: Session aborted$");
}

TEST_F(EndDeathTest, EndOfInputEndsLikeAFatalErrorWithAFailingStatus) {
    // The fourth read finds no input and ends the process with status 1. The empty pattern accepts
    // any output, so only the status and the files left are checked.
    EXPECT_EXIT(
        {
            edit_and_type();
            read_key_byte();   // nothing left to read
        },
        ::testing::ExitedWithCode(1), "");
    expect_only_file_and_journal();
}

}  // namespace
