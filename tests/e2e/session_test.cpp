// The real editor on a pseudo-terminal: what the user sees at start-up, how
// it ends, and how it ends when the terminal or a signal ends it.
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include "control/control.h"
#include "support/session_files.h"
#include "support/journal_files.h"

namespace {

// Ctrl-Q quits, Ctrl-X saves and leaves.
const char* const KEYS = "A017:Q.\r\nA024:X.\r\n";
// L1 and T1 share column 1, where the ruler row shows the L; T9 and T17 put a T at offsets 8 and
// 16. StartupShowsStatusRulerTextAndNotice checks exactly these 17 characters, so a change here
// must be made there too.
const char* const RULER = "L1 W70 R1 I1 T1 T9 T17 ";

// A text too big for a buffer's window, so that its work files exist.
std::string big_text() {
    std::string t;
    for (int i = 1; i <= 200; ++i) t += "line " + std::to_string(i) + " of the text\r\n";
    return t;
}

// Gives each test a key file with two definitions and a ruler before an editor starts. Any other
// control key stays unprogrammed, which the raw terminal test relies on. Tests that need a command
// file write Lumocom.Txt themselves.
class SessionTest : public PtySessionTest {
protected:
    void SetUp() override {
        PtySessionTest::SetUp();
        write_file_bytes(lumo + "Lumokeys.Txt", KEYS);
        write_file_bytes(lumo + "ruler0.txt", RULER);
    }
    // Compares the local, input and output flags, the groups raw mode changes, with those the
    // driver recorded at the start. Settings that can't be read count as not restored, so this has
    // no use after a hang-up.
    static bool line_settings_restored(const PtyDriver& p) {
        termios now;
        if (!p.line_settings(now)) return false;
        const termios& was = p.initial_line_settings();
        return now.c_lflag == was.c_lflag && now.c_iflag == was.c_iflag && now.c_oflag == was.c_oflag;
    }
};

TEST_F(SessionTest, StartupShowsStatusRulerTextAndNotice) {
    write_file_bytes(work + "/a.txt", "first line\r\nsecond line\r\n");
    PtyDriver p(options_with({"a.txt"}));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.wait_for_text(NOTICE_LINE)) << p.screen().dump();
    p.settle();
    // A reference, because s is read again after the editor has ended: the loop that expects 24
    // empty rows must see the driver's current screen, not a copy from before the quit.
    const Screen& s = p.screen();
    EXPECT_NE(s.row(1).find("File: a.txt"), std::string::npos) << s.dump();
    EXPECT_NE(s.row(1).find("Line=1"), std::string::npos) << s.dump();
    EXPECT_EQ(s.row(2).substr(0, 17), "L       T       T") << s.dump();
    EXPECT_EQ(s.row(12), "first line");
    EXPECT_EQ(s.row(13), "second line");
    EXPECT_EQ(s.row(24), NOTICE_LINE);
    EXPECT_EQ(s.cursor_row(), 12);
    EXPECT_EQ(s.cursor_col(), 1);

    // Nothing was typed, so Ctrl-Q leaves at once. Tests that modify the buffer first send a "y"
    // after it to answer the question.
    p.type("\x11");
    EXPECT_EQ(p.wait_exit(), 0);
    // Given back: screen erased, keypad numeric again, line settings as before.
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.row(r), "") << s.dump();
    EXPECT_NE(p.output().rfind("\x1b>"), std::string::npos);
    EXPECT_TRUE(line_settings_restored(p));
    EXPECT_FALSE(path_exists(work + "/a.JOU"));
    EXPECT_EQ(static_cast<int>(names_in(tmp).size()), 0);
}

TEST_F(SessionTest, TerminalIsRawWhileTheEditorRuns) {
    PtyDriver p(options_with({}));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.wait_for_text(NOTICE_LINE)) << p.screen().dump();
    termios t;
    ASSERT_TRUE(p.line_settings(t));
    // With ISIG off, Ctrl-C and Ctrl-Z arrive as bytes; with ICANON off, keys arrive without
    // waiting for Return.
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    // IXON off lets Ctrl-S through as a key; ICRNL off keeps Return as 13 instead of turning it
    // into 10.
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    // Ctrl-C, Ctrl-S and Ctrl-Z are keys, not signals or flow control: with
    // no definition they are refused as such, and the editor goes on.
    p.type("\x03\x13\x1a");
    p.settle();
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.screen().row(24), "Unprogrammed Key") << p.screen().dump();
    // One bell for each of the three refused keys, so none was swallowed by the terminal or
    // dropped by the editor.
    EXPECT_EQ(p.screen().bells(), 3);
    p.type("\x11");
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_TRUE(line_settings_restored(p));
}

TEST_F(SessionTest, BannerIsWrittenOnTheCursorRow) {
    // The window drawn after it covers it again; it is seen while the file
    // loads.  So look at what was sent, and where.
    PtyDriver p(options_with({}));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.wait_for_text(NOTICE_LINE)) << p.screen().dump();
    const std::string banner = "Lumo (Quillwork) Version 2.0(84) (Small memory configuration)";
    std::size_t at = p.output().find(banner);
    ASSERT_NE(at, std::string::npos);
    // A second screen is fed the output up to the last byte of the banner and no further, so the
    // later window can't cover it. Everything before the banner must be fed too, since the earlier
    // cursor movements decide where it lands.
    Screen upto(24, 80);
    upto.feed(p.output().substr(0, at + banner.size()));
    EXPECT_EQ(upto.row(12), banner) << upto.dump();
    p.type("\x11");
    EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(SessionTest, StartLinePutsTheCursorThere) {
    write_file_bytes(work + "/a.txt", "one\r\ntwo\r\nthree\r\n");
    PtyDriver p(options_with({"-3", "a.txt"}));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.wait_for_text(NOTICE_LINE)) << p.screen().dump();
    p.settle();
    EXPECT_EQ(p.screen().row(12), "three") << p.screen().dump();
    EXPECT_EQ(p.screen().row(10), "one");
    EXPECT_NE(p.screen().row(1).find("Line=3"), std::string::npos) << p.screen().dump();
    p.type("\x11");
    EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(SessionTest, CommandFileStopsAfterAnError) {
    write_file_bytes(lumo + "Lumocom.Txt", ":I/one/\r\n:OE/boom/\r\n:I/three/\r\n");
    PtyDriver p(options_with({}));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.wait_for_text(NOTICE_LINE)) << p.screen().dump();
    p.settle();
    EXPECT_EQ(p.screen().row(12), "one") << p.screen().dump();
    // Looked for in everything sent rather than on the screen, where a later message may have
    // replaced it.
    EXPECT_NE(p.output().find("boom"), std::string::npos);
    p.type("\x11y");
    EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(SessionTest, CommandFileThatQuitsNeverStartsTheMainLoop) {
    write_file_bytes(lumo + "Lumocom.Txt", ":Q\r\n:I/never/\r\n");
    PtyDriver p(options_with({}));
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.wait_exit(), 0) << p.screen().dump();
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(p.screen().row(r), "") << p.screen().dump();
    // The other tests take this notice as the sign that keys can be typed; here the quit comes
    // before it is ever shown.
    EXPECT_EQ(p.output().find(NOTICE_LINE), std::string::npos);
    EXPECT_EQ(p.output().find("never"), std::string::npos);
    EXPECT_NE(p.output().rfind("\x1b>"), std::string::npos);
    EXPECT_TRUE(line_settings_restored(p));
    EXPECT_EQ(static_cast<int>(names_in(tmp).size()), 0);
}

TEST_F(SessionTest, CommandFileDrivesTheEditorWithoutATerminalForInput) {
    write_file_bytes(work + "/a.txt", "text\r\n");
    write_file_bytes(lumo + "Lumocom.Txt", ":I/new /\r\n:X\r\n");
    PtyOptions o = options_with({"a.txt"});
    // The X in the command file ends the session before a key has to be read, so the null input
    // does no harm. Without a command file the same input ends the editor with status 1, as
    // EndOfInputEndsLikeAFatalError shows.
    o.stdin_null = true;
    PtyDriver p(o);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.wait_exit(), 0) << p.screen().dump();
    EXPECT_EQ(read_file_bytes(work + "/a.txt"), "new text\r\n");
    EXPECT_FALSE(path_exists(work + "/a.JOU"));
    EXPECT_EQ(static_cast<int>(names_in(tmp).size()), 0);
}

TEST_F(SessionTest, FatalCommandLineErrorBeforeTheTerminalIsSetUp) {
    PtyDriver p(options_with({"-0"}));
    ASSERT_TRUE(p.start());
    // A fatal error found at start-up still exits with 0, unlike a signal or the end of input, so
    // the message is what tells it from a normal end.
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_EQ(p.screen().row(1), "Fatal Lumo error: Illegal argument: Session aborted") << p.screen().dump();
    EXPECT_EQ(p.screen().bells(), 1);
    EXPECT_EQ(static_cast<int>(names_in(tmp).size()), 0);
}

TEST_F(SessionTest, FatalMissingKeyFileKeepsTheJournal) {
    write_file_bytes(work + "/a.txt", "text\r\n");
    // SetUp has just written this file; it must go before the editor starts.
    std::remove((lumo + "Lumokeys.Txt").c_str());
    PtyDriver p(options_with({"a.txt"}));
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_EQ(p.screen().row(1).substr(0, 61),
              "Fatal Lumo error: Could not open key definition file: Session")
        << p.screen().dump();
    // The journal is there although no key was ever typed.
    EXPECT_TRUE(path_exists(work + "/a.JOU"));
    EXPECT_EQ(static_cast<int>(names_in(tmp).size()), 0);
    EXPECT_TRUE(line_settings_restored(p));
}

// The ways the outside world ends the editor: every one keeps the journal
// (with what was typed), removes the work files and gives a failing status.
TEST_F(SessionTest, SignalsAndHangUpEndLikeAFatalError) {
    // A status of -2 is a marker, not an exit status: it means that either of two results is
    // accepted. The signals give 128 plus their number, for example 143 for SIGTERM (15).
    struct Case {
        const char* what;
        int sig;   // 0: hang up the terminal
        int status;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, 128 + SIGTERM},
        {"SIGINT", SIGINT, 128 + SIGINT},
        {"SIGHUP", SIGHUP, 128 + SIGHUP},
        {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
        {"hang-up", 0, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(work + "/a.txt", big_text());
        // Each case leaves its journal behind. If it stayed, the next start would replay the old
        // "xy" and row 12 would no longer be "xyline 1 of the text".
        std::remove((work + "/a.JOU").c_str());
        PtyDriver p(options_with({"a.txt"}));
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.wait_for_text(NOTICE_LINE)) << p.screen().dump();
        p.type("xy");
        p.settle();
        ASSERT_EQ(p.screen().row(12), "xyline 1 of the text");
        // Shows that there is something to remove; without this the check for an empty directory
        // after the end would prove nothing.
        EXPECT_GT(static_cast<int>(names_in(tmp).size()), 0);   // the run's work directory
        if (c.sig) {
            p.send_signal(c.sig);
        } else {
            p.hang_up();
        }
        int status = p.wait_exit();
        if (c.status == -2) {
            // A hang-up brings both SIGHUP and the end of input, and the status depends on which
            // one the editor notices first.
            EXPECT_TRUE(status == 1 || status == 128 + SIGHUP) << status;
        } else {
            EXPECT_EQ(status, c.status);
        }
        EXPECT_EQ(journal_typed(read_file_bytes(work + "/a.JOU")), "xy");
        EXPECT_EQ(read_file_bytes(work + "/a.txt"), big_text());
        EXPECT_EQ(static_cast<int>(names_in(tmp).size()), 0);
        // After a hang-up there is no terminal left whose settings could be compared.
        if (c.sig) {
            EXPECT_TRUE(line_settings_restored(p));
        }
    }
}

TEST_F(SessionTest, EndOfInputEndsLikeAFatalError) {
    write_file_bytes(work + "/a.txt", "text\r\n");
    PtyOptions o = options_with({"a.txt"});
    o.stdin_null = true;
    PtyDriver p(o);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.wait_exit(), 1);
    EXPECT_TRUE(path_exists(work + "/a.JOU"));
    EXPECT_EQ(static_cast<int>(names_in(tmp).size()), 0);
}

TEST_F(SessionTest, SignalEndsABusyEditor) {
    // A command file that never finishes: it steps right and left forever.
    write_file_bytes(work + "/a.txt", big_text());
    write_file_bytes(lumo + "Lumocom.Txt", "0(+@C-@C)\r\n");
    PtyDriver p(options_with({"a.txt"}));
    ASSERT_TRUE(p.start());
    // The command file runs before the notice appears and never ends, so waiting for NOTICE_LINE
    // would fail; give the editor time to get busy instead.
    p.settle(200, 2000);
    ASSERT_TRUE(p.running());
    EXPECT_GT(static_cast<int>(names_in(tmp).size()), 0);
    p.send_signal(SIGTERM);
    // The editor never gets as far as waiting for a key, so the signal has to be noticed while
    // commands are running.
    EXPECT_EQ(p.wait_exit(3000), 128 + SIGTERM);
    EXPECT_TRUE(path_exists(work + "/a.JOU"));
    EXPECT_EQ(static_cast<int>(names_in(tmp).size()), 0);
    EXPECT_TRUE(line_settings_restored(p));
}

}  // namespace
