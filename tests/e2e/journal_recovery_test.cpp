// Recovery on the real program with the shipped keys, where a real kill is
// involved: after a save the keys act in the state they were typed in; a
// kill at any moment of a save recovers the text the screen showed; the
// answer to a question stays an answer; a second editor on the same file
// leaves the first one's journal alone; Ctrl-C stops an endless string and
// the recovery stops it at the same point.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/journal_files.h"
#include "support/session_files.h"

namespace {

const std::string UP = "\x1b[A";
const std::string DOWN = "\x1b[B";
const std::string LEFT = "\x1b[D";
const std::string RIGHT = "\x1b[C";
const std::string PREFIX = "\x1bOP";      // F1
const std::string F7 = "\x1b[18~";        // save
const std::string F12 = "\x1b[24~";       // save and leave
const std::string INSERT = "\x1b[2~";     // insert or replace
const std::string FIND = "\x1bOR";        // find, with a prompt
const std::string ENTER = "\x1bOM";       // keypad Enter: ends a prompt; alone: find next

std::string read_all(const std::string& path) { return read_file_bytes(path); }

class JournalRecovery : public PtySessionTest {
protected:
    void SetUp() override {
        PtySessionTest::SetUp();
        for (const char* f : {"Lumokeys.Txt", "ruler0.txt", "LUMOHELP.TXT"})
            write_file_bytes(lumo + f, read_all(std::string(LUMO_DATA_DIR) + f));
    }

    // What the screen shows of the text, the status line and the cursor.
    static std::string shown(const PtyDriver& ed) {
        std::string s;
        for (int r = 1; r <= 23; ++r) s += ed.screen().row(r) + "\n";
        s += "cursor " + std::to_string(ed.screen().cursor_row()) + "," +
             std::to_string(ed.screen().cursor_col());
        return s;
    }

    static void kill_now(PtyDriver& ed) {
        ed.send_signal(SIGKILL);
        EXPECT_EQ(ed.wait_exit(), 128 + SIGKILL);
    }

    // Starts the editor on doc.txt, waits for the recovery, and returns
    // what it shows.
    std::string recovered(PtyOptions o) {
        PtyDriver ed(o);
        EXPECT_TRUE(ed.start());
        ed.wait_for_text("Recovery completed", 3000);
        ed.settle_idle();
        std::string s = shown(ed);
        ed.send_signal(SIGKILL);
        ed.wait_exit();
        return s;
    }
};

// The keys after a save depend on the cursor, the search string and the
// replace mode it left; the recovery starts from that state, not from a
// fresh load.
TEST_F(JournalRecovery, KeysAfterASaveActInTheStateTheyWereTypedIn) {
    write_file_bytes(work + "/doc.txt", "one\r\ntwo\r\none\r\ntwo\r\none\r\ntwo\r\n");
    std::string before;
    {
        PtyDriver ed(options("doc.txt"));
        ASSERT_TRUE(ed.start());
        ASSERT_TRUE(ed.wait_for_text("one")) << ed.screen().dump();
        ed.type(FIND + "two" + ENTER);   // to the first "two"; the search string is "two"
        ed.type(INSERT);                 // replace mode
        ed.settle();
        ed.type(F7);
        ASSERT_TRUE(ed.settle_idle()) << ed.screen().dump();
        ed.type(ENTER + "XY" + DOWN + "Z");   // the next "two", overwritten
        ASSERT_TRUE(ed.wait_for_text("XYo")) << ed.screen().dump();
        ASSERT_TRUE(ed.settle_idle()) << ed.screen().dump();
        before = shown(ed);
        kill_now(ed);
    }
    EXPECT_EQ(read_all(work + "/doc.txt"), "one\r\ntwo\r\none\r\ntwo\r\none\r\ntwo\r\n");
    std::string after = recovered(options("doc.txt"));
    EXPECT_EQ(after, before);
}

// LUMO_TEST_KILL_AT kills the editor at a named moment of the save; the
// next start shows what the screen showed.
TEST_F(JournalRecovery, KillAtEveryMomentOfASaveRecoversTheTextShown) {
    const char* phases[] = {"save-temp-written", "save-before-rename", "save-renamed",  "save-committed",
                            "journal-new-written", "journal-renamed", "journal-committed"};
    for (const char* phase : phases) {
        SCOPED_TRACE(phase);
        write_file_bytes(work + "/doc.txt", "first\r\nsecond\r\nthird\r\n");
        std::remove((work + "/doc.JOU").c_str());
        std::string before;
        {
            PtyOptions o = options("doc.txt");
            o.env.push_back({"LUMO_TEST_KILL_AT", phase});
            PtyDriver ed(o);
            ASSERT_TRUE(ed.start());
            ASSERT_TRUE(ed.wait_for_text("second")) << ed.screen().dump();
            ed.type(DOWN + "ab" + DOWN + "c");
            ASSERT_TRUE(ed.wait_for_text("thcird")) << ed.screen().dump();
            ASSERT_TRUE(ed.settle_idle()) << ed.screen().dump();
            before = shown(ed);
            ed.type(F7);
            ASSERT_EQ(ed.wait_exit(10000), 128 + SIGKILL) << "the save never reached " << phase;
        }
        std::string after = recovered(options("doc.txt"));
        // The status line said "Saving..." for the cut-off save: only the
        // text and the cursor are compared there.
        auto text_part = [](const std::string& s) { return s.substr(s.find('\n') + 1); };
        EXPECT_EQ(text_part(after), text_part(before));
        EXPECT_EQ(names_in(work).count("doc.JOU.new"), 0u) << "the journal left by the save is cleaned up";
    }
}

// Seeded random typing with saves at random moments, killed at the end;
// LUMO_JOURNAL_TRIALS sets the number of trials (10 by default).
TEST_F(JournalRecovery, SeededKillsWithSavesRecoverTheTextShown) {
    int trials = 10;
    if (const char* t = std::getenv("LUMO_JOURNAL_TRIALS")) trials = std::atoi(t);
    const std::vector<std::string> keys = {"a", "b", "c", " ", "x", "\r", "\x7f", UP, DOWN, LEFT, RIGHT, INSERT};
    int saves = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::mt19937 rng(static_cast<unsigned>(1000 + trial));
        write_file_bytes(work + "/doc.txt", "alpha beta\r\ngamma delta\r\nepsilon\r\n");
        std::remove((work + "/doc.JOU").c_str());
        std::string before;
        {
            PtyDriver ed(options("doc.txt"));
            ASSERT_TRUE(ed.start());
            ASSERT_TRUE(ed.wait_for_text("alpha")) << ed.screen().dump();
            int bursts = 3 + static_cast<int>(rng() % 4);
            for (int b = 0; b < bursts; ++b) {
                std::string burst;
                int n = 1 + static_cast<int>(rng() % 12);
                for (int k = 0; k < n; ++k) burst += keys[rng() % keys.size()];
                if (rng() % 2 == 0) {
                    burst += F7;
                    ++saves;
                }
                ed.type(burst);
                ed.settle(40);
            }
            ASSERT_TRUE(ed.settle_idle()) << ed.screen().dump();
            before = shown(ed);
            kill_now(ed);
        }
        std::string after = recovered(options("doc.txt"));
        EXPECT_EQ(after, before);
    }
    std::printf("%d trials, %d saves\n", trials, saves);
}

// The answer to the question of Q is read again as the answer, never typed.
TEST_F(JournalRecovery, AnswerToAQuestionIsNotReplayedAsText) {
    write_file_bytes(work + "/doc.txt", "text\r\n");
    std::string before;
    {
        PtyDriver ed(options("doc.txt"));
        ASSERT_TRUE(ed.start());
        ASSERT_TRUE(ed.wait_for_text("text")) << ed.screen().dump();
        ed.type("abc" + PREFIX + F12);   // Q: the buffer is modified, so it asks
        ASSERT_TRUE(ed.wait_for_text("Quit?")) << ed.screen().dump();
        ed.type("n");
        ed.settle();
        ed.type("d");
        ASSERT_TRUE(ed.wait_for_text("abcdtext")) << ed.screen().dump();
        ASSERT_TRUE(ed.settle_idle()) << ed.screen().dump();
        before = shown(ed);
        kill_now(ed);
    }
    std::string after = recovered(options("doc.txt"));
    EXPECT_NE(after.find("abcdtext"), std::string::npos) << after;
    EXPECT_EQ(after, before);
}

// A second editor on the same file goes without a journal and leaves the
// first one's alone, even when it ends normally.
TEST_F(JournalRecovery, SecondEditorOnTheFileLeavesTheFirstOnesJournal) {
    write_file_bytes(work + "/doc.txt", "text\r\n");
    PtyDriver first(options("doc.txt"));
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.wait_for_text("text")) << first.screen().dump();
    first.type("abc");
    ASSERT_TRUE(first.wait_for_text("abctext"));
    {
        PtyDriver second(options("doc.txt"));
        ASSERT_TRUE(second.start());
        ASSERT_TRUE(second.wait_for_text("File is being edited by another editor: this buffer not journaled"))
            << second.screen().dump();
        ASSERT_TRUE(second.wait_for_text("text"));
        EXPECT_EQ(second.screen().row(12), "text") << "nothing of the first editor's keys";
        second.type("zz" + PREFIX + F12);
        ASSERT_TRUE(second.wait_for_text("Quit?")) << second.screen().dump();
        second.type("y");
        EXPECT_EQ(second.wait_exit(), 0);
    }
    ASSERT_TRUE(path_exists(work + "/doc.JOU"));
    EXPECT_EQ(journal_typed(read_all(work + "/doc.JOU")), "abc");
    first.settle(100);
    std::string before = shown(first);
    kill_now(first);
    EXPECT_EQ(recovered(options("doc.txt")), before);
}

// Ctrl-C stops a string that never ends; the keys typed ahead of it come
// after; the recovery stops the string at the same element.
TEST_F(JournalRecovery, CtrlCStopsAnEndlessStringAndRecoveryStopsItThere) {
    write_file_bytes(lumo + "Lumokeys.Txt", read_all(lumo + "Lumokeys.Txt") + "A0290(:NL).\r\n");
    write_file_bytes(work + "/doc.txt", "text\r\n");
    std::string before;
    {
        PtyDriver ed(options("doc.txt"));
        ASSERT_TRUE(ed.start());
        ASSERT_TRUE(ed.wait_for_text("text")) << ed.screen().dump();
        ed.type("\x1d");   // Ctrl-]: new lines for ever
        ed.settle(200, 400);
        ed.type("q\x03");
        ASSERT_TRUE(ed.wait_for_text("qtext")) << ed.screen().dump();
        ed.settle(100);
        // Shown, and cleared by the key typed ahead.
        EXPECT_NE(ed.output().find("Interrupted"), std::string::npos);
        EXPECT_TRUE(ed.running());
        EXPECT_EQ(ed.screen().row(ed.screen().cursor_row()).substr(0, 5), "qtext") << ed.screen().dump();
        ed.type("z");
        ASSERT_TRUE(ed.wait_for_text("qztext")) << ed.screen().dump();
        ASSERT_TRUE(ed.settle_idle()) << ed.screen().dump();
        before = shown(ed);
        EXPECT_EQ(before.find("Line=1 "), std::string::npos) << "the string made lines";
        kill_now(ed);
    }
    EXPECT_EQ(recovered(options("doc.txt")), before);
}

}  // namespace
