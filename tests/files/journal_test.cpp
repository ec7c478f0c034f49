// The keystroke journal: its name, its creation, every keyboard byte in it
// at once, the replay of a journal left by an interrupted run, and which
// ends of the editor keep it.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include "control/buffers.h"
#include "control/control.h"
#include "display/status.h"
#include "display/terminal.h"
#include "files/journal.h"
#include "keys/keyboard.h"
#include "support/editor_fixture.h"
#include "support/journal_files.h"
#include "support/screen.h"

namespace {

// These tests drive the journal code through its global state: a test names and opens a journal
// for one buffer, feeds scripted bytes through fake.input, reads them back as keys, and then
// checks the file on disk. Journal calls act on the buffer that current_main selects, so the order
// of open_for calls and changes to current_main decide which journal a byte reaches. A leftover
// file is planted before open_for, because opening is when a replay is set up. Reading then drains
// the replay before the keyboard.
class JournalTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        journaling = 1;
    }
    // The journals are global, so they are closed here to keep one test's open descriptor from
    // reaching the next; false closes them without deleting the files.
    void TearDown() override {
        close_all_journals(false);
        EditorTest::TearDown();
    }
    // Naming and opening take no buffer argument, so the current buffer is switched first. It
    // stays switched, and later reads use this buffer's journal.
    void open_for(int buffer, const char* file_name) {
        current_main = static_cast<int16_t>(buffer);
        current_buffer = &buffers[buffer];
        set_journal_name(file_name);
        open_journal();
    }
    // The caller must have n bytes waiting in the replay and the input together, because running
    // out of input ends the process.
    std::string read_bytes(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(read_key_byte());
        return s;
    }
    // A missing file gives 0, which cannot pass for the expected 0600.
    static mode_t mode_of(const std::string& name) {
        struct stat st;
        return stat(name.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }
};

// Dots in directory names do not count, and a backslash, slash or colon ends a directory part:
// "/home/u.v/w.x/y.z" keeps its path and only "y.z" becomes "y.JOU". The clash with the edited
// file is judged by exact case, so "old.JOU" gives an empty name while "old.jou" does not.
TEST_F(JournalTest, NameIsTheLastComponentCutAtItsFirstDot) {
    struct Case { const char* file; const char* journal; } cases[] = {
        {"C:\\WORK\\REPORT.TXT", "C:\\WORK\\REPORT.JOU"},
        {"NOTES", "NOTES.JOU"},
        {"REPORT.TXT", "REPORT.JOU"},
        {"REPORT.DOC", "REPORT.JOU"},
        {"letter.tar.gz", "letter.JOU"},
        {"dir.d/notes", "dir.d/notes.JOU"},
        {"/home/u.v/w.x/y.z", "/home/u.v/w.x/y.JOU"},
        {"A:B.C", "A:B.JOU"},
        {"a.b\\c", "a.b\\c.JOU"},
        {"../up.txt", "../up.JOU"},
        {".profile", ".JOU"},
        {"old.JOU", ""},           // the journal would be the edited file itself
        {"old.jou", "old.JOU"},
    };
    for (const auto& c : cases) {
        set_journal_name(c.file);
        EXPECT_STREQ(journals[0].journal_name, c.journal) << c.file;
    }
    set_journal_name(std::string(300, 'n').c_str());
    EXPECT_STREQ(journals[0].journal_name, "") << "a name that does not fit is not cut";
}

TEST_F(JournalTest, NewJournalIsPrivateAndHoldsEveryByteAsSoonAsItIsRead) {
    // With no mask in force, the 0600 checked below must come from the journal code itself and not
    // from the user's umask.
    mode_t old_mask = umask(0);
    open_for(0, "story.txt");
    umask(old_mask);
    ASSERT_TRUE(file_exists("story.JOU"));
    EXPECT_EQ(mode_of("story.JOU"), 0600u);
    EXPECT_EQ(journal_keys(read_file("story.JOU")), "");
    EXPECT_EQ(journals[0].replay_count, 0);

    // Seven bytes go in and six come out, since the NUL is dropped. The explicit lengths are
    // needed to put that NUL in the string.
    fake.input = std::string("ab\x1b[A", 5) + std::string(1, '\0') + "c";
    // Raw bytes, escape sequences undecoded; NUL is read past and never stored.
    EXPECT_EQ(read_bytes(6), "ab\x1b[Ac");
    EXPECT_EQ(journal_keys(read_file("story.JOU")), "ab\x1b[Ac") << "on disk without a flush or a close";
    EXPECT_EQ(message_line(), "");
}

TEST_F(JournalTest, EmptyLeftoverJournalReplaysNothingAndShowsNothing) {
    write_file("story.JOU", "");
    open_for(0, "story.txt");
    EXPECT_EQ(journals[0].replay_count, 0);
    fake.input = "k";
    EXPECT_EQ(read_key_byte(), 'k');
    EXPECT_EQ(journals[0].replay_count, 0);
    EXPECT_EQ(message_line(), "");
    EXPECT_EQ(message_shown, 0);
    EXPECT_EQ(journal_keys(read_file("story.JOU")), "k");
}

TEST_F(JournalTest, LeftoverJournalIsReplayedThenTheKeyboardIsAppended) {
    write_file("story.JOU", journal_for("story.txt", "0123456789"));
    open_for(0, "story.txt");
    // Queued before the replay starts, so a read that wrongly went to the keyboard would show.
    fake.input = "K";
    EXPECT_EQ(read_key_byte(), '0');
    EXPECT_EQ(message_line(), "Recovering");
    EXPECT_EQ(read_bytes(9), "123456789");
    EXPECT_EQ(fake.input, "K") << "no keyboard byte is read while replaying";
    EXPECT_EQ(message_line(), "Recovering");
    // The count is the 1-based position of the next byte to replay: 11 after ten of ten bytes, 1
    // before the first, and 0 when there is no replay.
    EXPECT_EQ(journals[0].replay_count, 11);

    // The replay is ended by the first read past it, not by the read of its last byte. The
    // replayed bytes are not written again, so K simply follows them in the file.
    EXPECT_EQ(read_key_byte(), 'K');
    EXPECT_EQ(message_line(), "Recovery completed");
    EXPECT_EQ(journals[0].replay_count, 0);
    EXPECT_EQ(journal_keys(read_file("story.JOU")), "0123456789K");
}

TEST_F(JournalTest, ReplayedSequencesAreDecodedAsTyped) {
    write_file("story.JOU", journal_for("story.txt", "x\x1b[A\x1bOPq"));
    open_for(0, "story.txt");
    fake.input = "z";
    EXPECT_EQ(get_key().code, 'x');
    KeyCode up = get_key();
    EXPECT_EQ(up.code, 27);
    EXPECT_EQ(up.function_key_flag, 1);
    // One call takes four bytes: ESC O P is a prefix key, reported only as a flag on the q after
    // it.
    KeyCode q = get_key();
    EXPECT_EQ(q.code, 'q');
    EXPECT_EQ(q.prefix_flag, 1);
    EXPECT_EQ(get_key().code, 'z');
}

TEST_F(JournalTest, EachBufferReplaysItsOwnJournal) {
    write_file("one.JOU", journal_for("one.txt", "111"));
    write_file("two.JOU", journal_for("two.txt", "222"));
    open_for(0, "one.txt");
    open_for(1, "two.txt");
    fake.input = "k";
    EXPECT_EQ(read_bytes(3), "222");
    EXPECT_EQ(read_key_byte(), 'k');
    EXPECT_EQ(journals[0].replay_count, 1) << "MAIN1 has not started its replay";
    EXPECT_EQ(journal_keys(read_file("two.JOU")), "222k");
    EXPECT_EQ(journal_keys(read_file("one.JOU")), "111");
}

TEST_F(JournalTest, WithJournalingOffALeftoverJournalIsLeftUntouched) {
    journaling = 0;
    write_file("story.JOU", journal_for("story.txt", "abc"));
    open_for(0, "story.txt");
    EXPECT_EQ(journals[0].journal_fd, -1);
    EXPECT_EQ(journals[0].replay_count, 0);
    fake.input = "k";
    EXPECT_EQ(read_key_byte(), 'k');
    close_journal();
    // Even the deleting close must spare the file, since this buffer never took it over.
    close_all_journals(true);
    EXPECT_EQ(journal_keys(read_file("story.JOU")), "abc");
    EXPECT_EQ(message_line(), "");
}

TEST_F(JournalTest, SameJournalNameInTwoBuffersJournalsOnlyTheFirst) {
    open_for(0, "REPORT.TXT");
    // Both names are cut to REPORT.JOU, which MAIN1 already holds.
    open_for(1, "REPORT.DOC");
    EXPECT_EQ(message_line(), "Same journal file in two buffers, this buffer not journaled");
    EXPECT_EQ(error_flag, 0) << "a plain message, not an error";
    EXPECT_EQ(journals[1].journal_fd, -1);
    fake.input = "m";
    read_key_byte();
    // Leaving MAIN2's file must not take MAIN1's journal with it.
    close_journal();
    EXPECT_TRUE(file_exists("REPORT.JOU"));
    EXPECT_EQ(journal_keys(read_file("REPORT.JOU")), "") << "MAIN2's key is not in MAIN1's journal";
    // Only current_main changes here, which is enough to send the next key to MAIN1's journal.
    current_main = 0;
    fake.input = "n";
    read_key_byte();
    EXPECT_EQ(journal_keys(read_file("REPORT.JOU")), "n");
}

TEST_F(JournalTest, JournalThatCannotBeMadeLeavesTheBufferUnjournaled) {
    // The first name has no directory to hold its journal; the second would be its own journal and
    // so gets an empty name.
    struct Case { const char* file; } cases[] = {{"no/such/dir/a.txt"}, {"old.JOU"}};
    for (const auto& c : cases) {
        write_file("old.JOU", "text of the file");
        // Wiped on each pass, so the second case cannot succeed on the message left by the first.
        fake.output.clear();
        message_shown = 0;
        open_for(0, c.file);
        EXPECT_EQ(message_line(), "Could not open journal file") << c.file;
        EXPECT_EQ(journals[0].journal_fd, -1);
        fake.input = "k";
        EXPECT_EQ(read_key_byte(), 'k');
        EXPECT_EQ(read_file("old.JOU"), "text of the file") << c.file;
    }
}

TEST_F(JournalTest, ClosingDeletesWhileTheFatalEndKeeps) {
    open_for(0, "one.txt");
    open_for(1, "two.txt");
    // MAIN2 was opened last, so "a" goes to two.JOU, and "b" goes to one.JOU after the switch.
    fake.input = "ab";
    read_key_byte();
    current_main = 0;
    read_key_byte();
    // The current buffer's journal only.
    close_journal();
    EXPECT_FALSE(file_exists("one.JOU"));
    EXPECT_TRUE(file_exists("two.JOU"));
    EXPECT_EQ(journals[0].journal_fd, -1);

    open_for(0, "one.txt");
    close_all_journals(false);
    EXPECT_TRUE(file_exists("one.JOU"));
    EXPECT_EQ(journal_keys(read_file("two.JOU")), "a");
    for (auto& j : journals) EXPECT_EQ(j.journal_fd, -1);

    open_for(0, "one.txt");
    open_for(1, "two.txt");
    close_all_journals(true);
    EXPECT_FALSE(file_exists("one.JOU"));
    EXPECT_FALSE(file_exists("two.JOU"));
}

TEST_F(JournalTest, EndOfInputKeepsTheJournalForTheNextStart) {
    open_for(0, "story.txt");
    fake.input = "typed";
    // The endless loop runs in a child process, which must end by itself with a non-zero status
    // when the input runs out. The parent then reads the file the child left behind.
    EXPECT_EXIT(
        {
            for (;;) read_key_byte();
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "");
    EXPECT_EQ(journal_keys(read_file("story.JOU")), "typed");
}

}  // namespace
