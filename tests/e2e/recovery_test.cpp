// Recovery on the real program: an editor killed in the middle of its work
// loses no key; the next start on the same file replays the journal and
// shows the text as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "support/session_files.h"
#include "support/journal_files.h"

namespace {

class Recovery : public PtySessionTest {
protected:
    void SetUp() override {
        PtySessionTest::SetUp();
        // Return, the four cursor keys, save and exit, quit, MAIN1 (Ctrl-A),
        // MAIN2 (Ctrl-B), and b.txt into the current buffer (Ctrl-F).
        write_file_bytes(lumo + "Lumokeys.Txt",
                  "; keys of the recovery test\r\n"
                  "A013:NL.\r\n"
                  "F027-@L.\r\n"
                  "F028-@C.\r\n"
                  "F029+@L.\r\n"
                  "F030+@C.\r\n"
                  "A024:X.\r\n"
                  "A017:Q.\r\n"
                  "A0010:WI.\r\n"
                  "A002:WI.\r\n"
                  "A006:FE/b.txt/.\r\n");
        write_file_bytes(lumo + "ruler0.txt", "L1 W1 R1 I1 T1 T9 T17 T25 T33 ");
    }

};

TEST_F(Recovery, KilledEditorIsReplayedOnTheNextStart) {
    write_file_bytes(work + "/doc.txt", "hello\r\nworld\r\n");
    // Return, the cursor keys (escape sequences in both forms), a repeat
    // count, and plain text; the cursor up key ends at the start of the line.
    const std::string keys = "abc\r\x1b[B\x1bOC\x1bOCX\x1bOP3z\x1b[A!";
    {
        PtyDriver ed(options("doc.txt"));
        ASSERT_TRUE(ed.start());
        ASSERT_TRUE(ed.wait_for_text("hello")) << ed.screen().dump();
        ed.type(keys);
        ASSERT_TRUE(ed.wait_for_text("!woXzzzrld")) << ed.screen().dump();
        ed.send_signal(SIGKILL);
        EXPECT_EQ(ed.wait_exit(), 128 + SIGKILL);
    }
    // Not one key lost, although nothing had a chance to flush.
    EXPECT_EQ(journal_typed(read_file_bytes(work + "/doc.JOU")), keys);
    EXPECT_EQ(read_file_bytes(work + "/doc.txt"), "hello\r\nworld\r\n");

    PtyDriver ed(options("doc.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text("Recovery completed")) << ed.screen().dump();
    ed.settle();
    EXPECT_EQ(ed.screen().row(10), "abc") << ed.screen().dump();
    EXPECT_EQ(ed.screen().row(11), "hello") << ed.screen().dump();
    EXPECT_EQ(ed.screen().row(12), "!woXzzzrld") << ed.screen().dump();
    EXPECT_EQ(ed.screen().row(24), "Recovery completed");
    EXPECT_EQ(ed.screen().row(1)[0], '*') << "the recovered buffer is modified";
    EXPECT_EQ(ed.screen().cursor_row(), 12);
    EXPECT_EQ(ed.screen().cursor_col(), 2);

    // Going on after recovery: the new key follows the replayed ones.
    ed.type("?");
    ASSERT_TRUE(ed.wait_for_text("!?woXzzzrld")) << ed.screen().dump();
    EXPECT_EQ(ed.screen().row(24), "") << "the next key clears the message";
    EXPECT_EQ(journal_typed(read_file_bytes(work + "/doc.JOU")), keys + "?");

    ed.type("\x18");
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_EQ(read_file_bytes(work + "/doc.txt"), "abc\r\nhello\r\n!?woXzzzrld\r\n");
    EXPECT_FALSE(path_exists(work + "/doc.JOU")) << "a normal end leaves no journal";
}

TEST_F(Recovery, HangUpKeepsTheJournalAndWithoutJournalingItIsLeftAlone) {
    write_file_bytes(work + "/doc.txt", "text\r\n");
    {
        PtyDriver ed(options("doc.txt"));
        ASSERT_TRUE(ed.start());
        ASSERT_TRUE(ed.wait_for_text("text")) << ed.screen().dump();
        ed.type("new ");
        ASSERT_TRUE(ed.wait_for_text("new text")) << ed.screen().dump();
        ed.hang_up();
        EXPECT_NE(ed.wait_exit(), 0);
    }
    EXPECT_EQ(journal_typed(read_file_bytes(work + "/doc.JOU")), "new ");

    // With -j the leftover journal is neither replayed nor touched.
    {
        PtyOptions o = options("doc.txt");
        o.args = {"-j", "doc.txt"};
        PtyDriver ed(o);
        ASSERT_TRUE(ed.start());
        ASSERT_TRUE(ed.wait_for_text("text")) << ed.screen().dump();
        ed.settle();
        EXPECT_EQ(ed.screen().row(12), "text") << ed.screen().dump();
        ed.type("x\x11y");
        EXPECT_EQ(ed.wait_exit(), 0);
    }
    EXPECT_EQ(journal_typed(read_file_bytes(work + "/doc.JOU")), "new ");
    EXPECT_EQ(read_file_bytes(work + "/doc.txt"), "text\r\n");

    // The next journaled start still recovers it.
    PtyDriver ed(options("doc.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text("new text")) << ed.screen().dump();
    ed.type("\x18");
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_EQ(read_file_bytes(work + "/doc.txt"), "new text\r\n");
    EXPECT_FALSE(path_exists(work + "/doc.JOU"));
}

TEST_F(Recovery, ReplayedKeysLandInTheBufferTheyWereTypedIn) {
    write_file_bytes(work + "/a.txt", "alpha\r\n");
    write_file_bytes(work + "/b.txt", "bee\r\n");
    {
        PtyDriver ed(options("a.txt"));
        ASSERT_TRUE(ed.start());
        ASSERT_TRUE(ed.wait_for_text("alpha")) << ed.screen().dump();
        ed.type("one \x02\x06");
        ASSERT_TRUE(ed.wait_for_text("bee")) << ed.screen().dump();
        ed.type("two \x01three ");
        ASSERT_TRUE(ed.wait_for_text("one three alpha")) << ed.screen().dump();
        ed.send_signal(SIGKILL);
        EXPECT_EQ(ed.wait_exit(), 128 + SIGKILL);
    }
    // Each journal holds the keys typed while its buffer was current; the
    // FE was typed in MAIN2 before it had a file, so no journal has it.
    EXPECT_EQ(journal_typed(read_file_bytes(work + "/a.JOU")), "one \x02three ");
    EXPECT_EQ(journal_typed(read_file_bytes(work + "/b.JOU")), "two \x01");

    PtyDriver ed(options("a.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text("Recovery completed")) << ed.screen().dump();
    ed.settle();
    // The buffer switch in the journal is not made while replaying.
    EXPECT_EQ(ed.screen().row(12), "one three alpha") << ed.screen().dump();
    EXPECT_NE(ed.screen().row(1).find("Buffer=0"), std::string::npos) << ed.screen().dump();

    ed.type("\x02\x06");
    ASSERT_TRUE(ed.wait_for_text("two bee")) << ed.screen().dump();
    ASSERT_TRUE(ed.wait_for_text("Recovery completed")) << ed.screen().dump();
    EXPECT_NE(ed.screen().row(1).find("Buffer=1"), std::string::npos) << ed.screen().dump();
    EXPECT_NE(ed.screen().dump().find("one three alpha"), std::string::npos) << "MAIN1 is unchanged";

    ed.type("\x11y");
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_FALSE(path_exists(work + "/a.JOU"));
    EXPECT_FALSE(path_exists(work + "/b.JOU"));
}

}  // namespace
