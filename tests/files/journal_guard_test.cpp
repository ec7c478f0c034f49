// The journal guarding itself: only a journal that is the user's own,
// private, typed for this file and text and held by no other editor is
// replayed; a journal that cannot be reset after a save is given up, never
// replayed again; failed writes are reported and made good; the end of a
// journal ends an escape sequence; Ctrl-C stops a command string at the
// same element live and in a replay.
#include <gtest/gtest.h>
#include <csignal>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>
#include "command/executor.h"
#include "control/buffers.h"
#include "control/control.h"
#include "control/mainloop.h"
#include "display/status.h"
#include "display/terminal.h"
#include "files/journal.h"
#include "files/loadsave.h"
#include "keys/keyboard.h"
#include "store/pad.h"
#include "support/editor_fixture.h"
#include "support/journal_files.h"
#include "support/screen.h"

namespace {

// Fixture that runs the editor with journaling on against real files in the test's directory.
// write_file is made public because the set-up lambdas in the case table call it through a
// JournalGuardTest reference.
class JournalGuardTest : public EditorTest {
public:
    using EditorTest::write_file;

protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        journaling = 1;
    }
    void TearDown() override {
        // Closing with false leaves the journal file on disk, which the Ctrl-C test uses to
        // imitate a kill before its second start.
        close_all_journals(false);
        EditorTest::TearDown();
    }
    // MAIN1 edits name: loaded and its journal opened, as at start-up.
    void start_on(const char* name) {
        // Input and output names are the same, so a save without a name (:FS//) writes back to the
        // file that was loaded. The buffer is emptied first because some tests start more than
        // once.
        file_bindings[0].input_name = file_bindings[0].output_name = name;
        set_text("");
        edit_file(name);
        running = 1;
    }
    // Flushes first, so that output still pending is searched too. The search covers everything
    // since fake.output was last cleared; a test that asks about new messages only has to clear it
    // beforehand.
    bool shown(const std::string& message) {
        term_flush();
        return fake.output.find(message) != std::string::npos;
    }
};

const char* const NOT_TRUSTED = "Journal file not trusted: not replayed";

// Each case plants one unacceptable story.JOU, starts the editor and types one key. The key must
// reach the buffer although no journal is open, and the planted file must keep its contents.
TEST_F(JournalGuardTest, JournalNotTrustedIsNeitherReplayedNorTouched) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the fixture is handed
        // in as an argument.
        void (*make)(JournalGuardTest&);
        const char* message;
        // Null where there are no contents to compare: the dangling link has no target, and
        // opening the FIFO for reading could block.
        const char* victim;   // a file that must stay as it is
    } cases[] = {
        {"symbolic link to another file",
         [](JournalGuardTest& t) {
             // The link leads to a well-formed journal for story.txt, so the link itself is the
             // only ground for refusing it.
             t.write_file("victim", journal_for("story.txt", "evil"));
             ASSERT_EQ(::symlink("victim", "story.JOU"), 0);
         },
         NOT_TRUSTED, "victim"},
        {"dangling symbolic link",
         [](JournalGuardTest&) { ASSERT_EQ(::symlink("created", "story.JOU"), 0); }, NOT_TRUSTED, nullptr},
        {"writable by others",
         [](JournalGuardTest& t) {
             t.write_file("story.JOU", journal_for("story.txt", "evil"));
             ASSERT_EQ(::chmod("story.JOU", 0666), 0);
         },
         NOT_TRUSTED, "story.JOU"},
        {"writable by the group",
         [](JournalGuardTest& t) {
             t.write_file("story.JOU", journal_for("story.txt", "evil"));
             ASSERT_EQ(::chmod("story.JOU", 0620), 0);
         },
         NOT_TRUSTED, "story.JOU"},
        {"not a regular file",
         [](JournalGuardTest&) { ASSERT_EQ(::mkfifo("story.JOU", 0600), 0); }, NOT_TRUSTED, nullptr},
        {"no header (raw keys)",
         [](JournalGuardTest& t) { t.write_file("story.JOU", "evil"); }, NOT_TRUSTED, "story.JOU"},
        {"typed for another file sharing the stem",
         [](JournalGuardTest& t) {
             // story.c and story.txt both map to story.JOU. This journal is valid, but the name in
             // it is story.c.
             t.write_file("story.c", "int x;\r\n");
             t.write_file("story.JOU", journal_for("story.c", "evil"));
         },
         "Journal file belongs to another file: this buffer not journaled", "story.JOU"},
        {"typed for another version of the text",
         [](JournalGuardTest& t) {
             // The order matters: journal_for describes the text on disk at the time of the call,
             // so the journal must be made before story.txt changes.
             t.write_file("story.JOU", journal_for("story.txt", "evil"));
             t.write_file("story.txt", "changed since\r\n");
         },
         "Journal file does not match the file on disk: not replayed", "story.JOU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, before anything is written: a leftover link or FIFO
        // named story.JOU would otherwise receive the next case's journal. unlink removes a link
        // itself, not its target.
        for (const char* n : {"story.JOU", "victim", "created", "story.c"}) ::unlink(n);
        write_file("story.txt", "text\r\n");
        c.make(*this);
        std::string before = c.victim ? read_file(c.victim) : "";
        fake.output.clear();
        start_on("story.txt");
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(journals[0].journal_fd, -1);
        EXPECT_EQ(journals[0].replay_count, 0);
        fake.input = "k";
        main_iteration();
        EXPECT_EQ(text().find("evil"), std::string::npos) << "nothing was replayed";
        EXPECT_EQ(text()[0], 'k');
        // Closed before the comparison, so that a write or deletion done at closing would show up
        // as well.
        close_all_journals(true);
        if (c.victim) {
            EXPECT_EQ(read_file(c.victim), before);
        }
        EXPECT_FALSE(file_exists("created")) << "a link's target is never made";
    }
    ::unlink("story.JOU");
}

TEST_F(JournalGuardTest, JournalOfAnotherUserIsNotTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    write_file("story.txt", "text\r\n");
    write_file("story.JOU", journal_for("story.txt", "evil"));
    // The mode is made private first, leaving the owner as the only thing wrong with this journal.
    ASSERT_EQ(::chmod("story.JOU", 0600), 0);
    ASSERT_EQ(::chown("story.JOU", 4321, 4321), 0);
    start_on("story.txt");
    EXPECT_EQ(message_line(), NOT_TRUSTED);
    EXPECT_EQ(journals[0].journal_fd, -1);
    fake.input = "k";
    main_iteration();
    close_all_journals(true);
    EXPECT_EQ(journal_typed(read_file("story.JOU")), "evil");
}

TEST_F(JournalGuardTest, JournalHeldByAnotherEditorIsLeftToIt) {
    write_file("story.txt", "text\r\n");
    write_file("story.JOU", journal_for("story.txt", "theirs"));
    // A flock lock belongs to the open file description, so this second open within the same
    // process conflicts with the editor's own just as another process would.
    int other = ::open("story.JOU", O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    start_on("story.txt");
    EXPECT_EQ(message_line(), "File is being edited by another editor: this buffer not journaled");
    EXPECT_EQ(journals[0].journal_fd, -1);
    fake.input = "k";
    main_iteration();
    EXPECT_EQ(text(), "ktext\n");
    close_all_journals(true);
    EXPECT_EQ(journal_typed(read_file("story.JOU")), "theirs") << "their journal is neither written nor deleted";
    ::close(other);
}

TEST_F(JournalGuardTest, NewJournalNamesItsFileAndIsLocked) {
    write_file("story.txt", "text\r\n");
    start_on("story.txt");
    ASSERT_GE(journals[0].journal_fd, 0);
    EXPECT_EQ(journal_file_name(read_file("story.JOU")), dir + "/story.txt");
    // With no keys typed yet, the whole file must equal the header that journal_for builds for the
    // current text.
    EXPECT_EQ(read_file("story.JOU"), journal_for("story.txt", ""));
    int other = ::open("story.JOU", O_RDWR);
    ASSERT_GE(other, 0);
    // LOCK_NB makes the attempt fail at once while the editor holds the lock; without it the test
    // would hang here.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "held while in use";
    ::close(other);
}

// A save cut off by a kill leaves two journals: the one that matches the
// text on disk is replayed, the other removed.
TEST_F(JournalGuardTest, OfTwoJournalsTheOneMatchingTheFileIsReplayed) {
    struct Case {
        const char* what;
        bool new_text_in_place;
    } cases[] = {{"killed before the new text was in place", false}, {"killed after", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("old-text", "old\r\n");
        write_file("new-text", "new\r\n");
        write_file("story.txt", "old\r\n");
        // Each journal is tied to the text on disk when it is made: "a" to the old text, "b" to
        // the new. The old text is put back afterwards for the first case, so exactly one journal
        // matches in either case.
        write_file("story.JOU", journal_for("story.txt", "a"));
        write_file("story.txt", "new\r\n");
        write_file("story.JOU.new", journal_for("story.txt", "b"));
        if (!c.new_text_in_place) write_file("story.txt", "old\r\n");
        start_on("story.txt");
        // No console input, so the one key handled by main_iteration can only come from the
        // journal: "a" before "old" or "b" before "new".
        fake.input = "";
        main_iteration();
        EXPECT_EQ(text(), c.new_text_in_place ? "bnew\n" : "aold\n");
        EXPECT_FALSE(file_exists("story.JOU.new"));
        close_all_journals(true);
    }
}

// A journal that cannot be put right after a save is given up: the buffer
// goes on without one, and nothing is ever replayed again.
TEST_F(JournalGuardTest, JournalThatCannotBeResetIsGivenUpNotReplayed) {
    write_file("story.txt", "text\r\n");
    // A directory under this name keeps a regular file from being created there, while story.JOU
    // itself can still be opened at the start.
    ASSERT_EQ(::mkdir("story.JOU.new", 0700), 0);   // in the way of the new journal
    start_on("story.txt");
    ASSERT_GE(journals[0].journal_fd, 0);
    fake.input = "ab";
    main_iteration();
    main_iteration();
    run(":FS//");
    EXPECT_EQ(read_file("story.txt"), "abtext\r\n");
    EXPECT_EQ(error_flag, 0) << "the save itself worked";
    EXPECT_TRUE(shown("Could not reset journal file"));
    EXPECT_EQ(journals[0].journal_fd, -1);
    EXPECT_EQ(journals[0].replay_count, 0);
    EXPECT_FALSE(file_exists("story.JOU")) << "the old journal would double the saved keys";
    // Typing goes on behind the saved "ab". Had the old keys been replayed, they would stand in
    // the text twice.
    fake.input = "c";
    main_iteration();
    EXPECT_EQ(text(), "abctext\n");
    EXPECT_TRUE(fake.input.empty());
    ::rmdir("story.JOU.new");
}

TEST_F(JournalGuardTest, SaveUnderAnotherNameLeavesTheJournalGoingOn) {
    write_file("story.txt", "text\r\n");
    start_on("story.txt");
    fake.input = "ab";
    main_iteration();
    main_iteration();
    run(":FS/copy.txt/");
    EXPECT_EQ(read_file("copy.txt"), "abtext\r\n");
    // story.txt on disk still holds "text", so the journal must keep both its header and "ab".
    // Comparing the whole file also rules out any extra record.
    EXPECT_EQ(read_file("story.JOU"), journal_for("story.txt", "ab")) << "the keys still apply to story.txt";
    run(":FS//");
    EXPECT_EQ(journal_typed(read_file("story.JOU")), "");
    EXPECT_EQ(journal_records(read_file("story.JOU"), 'S'), 1);
    // Only the front of the file is compared, because an 'S' record follows the header.
    // journal_for is called after the save and so describes "abtext".
    EXPECT_EQ(read_file("story.JOU").substr(0, journal_for("story.txt", "").size()), journal_for("story.txt", ""))
        << "the restarted journal is typed for the saved text";
}

// The rest of the saving key's string can change PAD without changing its
// length (a new search string as long as the old): the state the next keys
// act in must still carry it.
TEST_F(JournalGuardTest, StateAfterTheSavingKeyCarriesPadChangedInPlace) {
    write_file("story.txt", "text\r\n");
    start_on("story.txt");
    store_string_in_slot(text_slots[SLOT_SEARCH], "tex");
    run(":FS//");
    // Measured after the save, so the assertion below proves that the length alone cannot reveal
    // the change from "tex" to "xyz".
    const int32_t pad_length = pad().length;
    store_string_in_slot(text_slots[SLOT_SEARCH], "xyz");
    ASSERT_EQ(pad().length, pad_length);
    // Marks the end of the saving key. One 'S' record is there from the save; this call must add
    // the second, with the new search string in it.
    journal_key_boundary();
    const std::string journal = read_file("story.JOU");
    EXPECT_EQ(journal_records(journal, 'S'), 2);
    EXPECT_NE(journal.find("xyz"), std::string::npos) << "the search string set after the save is lost";
}

TEST_F(JournalGuardTest, FailedWritesAreReportedOnceAndMadeGoodLater) {
    write_file("story.txt", "text\r\n");
    start_on("story.txt");
    // The size limit set below holds for every file this process writes, so buffered stdio output
    // is written out before it applies.
    std::fflush(nullptr);
    struct stat st;
    ASSERT_EQ(::fstat(journals[0].journal_fd, &st), 0);
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
    // an error that the journal code can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved;
    // Leaves room for two bytes after the header: "a" and "b" get in, and the write of "c" fails.
    // Only the soft limit is lowered, so it can be raised again without privileges.
    l.rlim_cur = static_cast<rlim_t>(st.st_size + 2);
    ::setrlimit(RLIMIT_FSIZE, &l);
    fake.input = "abcde";
    fake.output.clear();
    for (int i = 0; i < 5; ++i) main_iteration();
    journal_key_boundary();
    EXPECT_TRUE(shown("Journal write failed: typing is not protected"));
    EXPECT_EQ(journal_typed(read_file("story.JOU")), "ab");
    // Cleared so that the next check sees only output from after the first report.
    fake.output.clear();
    fake.input = "f";
    main_iteration();
    journal_key_boundary();
    EXPECT_FALSE(shown("Journal write failed")) << "reported once";
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    // With the limit lifted, this key's write must also bring in "cdef", which were held back, and
    // put them ahead of "g".
    fake.input = "g";
    main_iteration();
    journal_key_boundary();
    EXPECT_TRUE(shown("Journal writes again: typing is protected"));
    EXPECT_EQ(journal_typed(read_file("story.JOU")), "abcdefg") << "no key is missing";
}

TEST_F(JournalGuardTest, EndOfTheJournalEndsAnEscapeSequence) {
    write_file("story.txt", "");
    // The journal breaks off after ESC O. Joined to the "x" from the console, that would read as a
    // keypad key.
    write_file("story.JOU", journal_for("story.txt", "a\x1bO"));
    start_on("story.txt");
    fake.input = "x";
    EXPECT_EQ(get_key().code, 'a');
    // This call meets the unfinished ESC O, drops it at the end of the journal and returns the
    // console's "x" as an ordinary character.
    KeyCode k = get_key();
    EXPECT_EQ(k.code, 'x');
    EXPECT_EQ(k.function_key_flag, 0) << "not keypad 8";
    EXPECT_EQ(error_flag, 0);
}

// An endless string, stopped by Ctrl-C; type-ahead before the Ctrl-C stays
// for later.  The replay stops it at the same element.
TEST_F(JournalGuardTest, CtrlCStopsAnEndlessStringLiveAndInTheReplayAlike) {
    write_file("story.txt", "");
    start_on("story.txt");
    // Binds key code 20, which is the \x14 in the input below, to a string that inserts "a" with a
    // repeat count of 0, repeating without end.
    run(":KA020,0(:I/a/).,");
    fake.input = "\x14q\x03";
    // Runs the endless string. Looking for Ctrl-C reads the console past "q", which has to be
    // kept; the next iteration then types it.
    main_iteration();
    EXPECT_TRUE(shown("Interrupted")) << message_line();
    EXPECT_EQ(fake.input, "") << "the console was read ahead";
    main_iteration();
    const std::string live = text();
    std::size_t n = live.find('q');
    ASSERT_NE(n, std::string::npos) << "the key typed ahead of Ctrl-C comes after the stop";
    EXPECT_GT(n, 0u);
    // How many times "a" was inserted depends on timing, so only the shape is checked here. The
    // replay must later reach the same number.
    EXPECT_EQ(live, std::string(n, 'a') + "q");
    EXPECT_EQ(journal_typed(read_file("story.JOU")), "\x14q") << "Ctrl-C is no key";
    EXPECT_EQ(journal_records(read_file("story.JOU"), 'I'), 1);

    // A kill, and the next start with the same key bindings.
    close_all_journals(false);
    start_on("story.txt");
    // With no Ctrl-C on the console, the stop can only come from the journal's 'I' record. The two
    // iterations replay the bound key and then "q".
    fake.input = "";
    fake.output.clear();
    main_iteration();
    main_iteration();
    EXPECT_EQ(text(), live);
    EXPECT_TRUE(shown("Interrupted"));
}

}  // namespace
