// The journal around saves and loads: a save during recovery keeps the keys
// still to be replayed, and FE leaves the journal's word in view.
#include <gtest/gtest.h>
#include <string>
#include "control/buffers.h"
#include "control/control.h"
#include "control/mainloop.h"
#include "display/status.h"
#include "display/terminal.h"
#include "files/journal.h"
#include "files/loadsave.h"
#include "support/editor_fixture.h"
#include "support/journal_files.h"
#include "support/screen.h"

namespace {

class RecoveryAndSaveTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        journaling = 1;
        // Ctrl-X saves and leaves.
        run(":KA024/:X./");
    }
    void TearDown() override {
        close_all_journals(false);
        EditorTest::TearDown();
    }
    void start_on(const char* name) {
        file_bindings[0].input_name = file_bindings[0].output_name = name;
        edit_file(name);
        running = 1;
    }
    // Whether the message was shown at some point (the key read after it
    // clears the message line again at once).
    bool shown(const char* message) {
        term_flush();
        return fake.output.find(message) != std::string::npos;
    }
};

// In the interrupted run the save of Ctrl-X failed (so its key stayed in the
// journal) and "yy" was typed after it.
TEST_F(RecoveryAndSaveTest, ReplayedExitSavesAndRecoveryGoesOn) {
    write_file("a.txt", "old\r\n");
    write_file("a.JOU", journal_for("a.txt", "zz\x18yy"));
    start_on("a.txt");
    fake.input = "q";
    for (int i = 0; i < 3; ++i) main_iteration();   // z, z, Ctrl-X
    EXPECT_EQ(read_file("a.txt"), "zzold\r\n");
    EXPECT_EQ(running, 1) << "the exit of a replayed key does not end the editor";
    EXPECT_EQ(journal_typed(read_file("a.JOU")), "yy") << "the journal holds what came after the save";
    EXPECT_NE(journals[0].replay_count, 0);

    for (int i = 0; i < 3; ++i) main_iteration();   // y, y, then q from the keyboard
    EXPECT_EQ(text(), "zzyyqold\n");
    EXPECT_TRUE(shown("Recovery completed"));
    EXPECT_EQ(journals[0].replay_count, 0);
    EXPECT_EQ(journal_typed(read_file("a.JOU")), "yyq");
    EXPECT_TRUE(fake.input.empty());
}

// A save before the first replayed byte (a start-up command) keeps the whole
// journal for replay, which then starts as any recovery does.
TEST_F(RecoveryAndSaveTest, SaveBeforeReplayKeepsTheWholeJournal) {
    write_file("a.txt", "old\r\n");
    write_file("a.JOU", journal_for("a.txt", "ab"));
    start_on("a.txt");
    run(":FS//");
    EXPECT_FALSE(shown("Recovering"));
    EXPECT_EQ(journal_typed(read_file("a.JOU")), "ab");
    EXPECT_EQ(journals[0].replay_count, 1);
    main_iteration();
    EXPECT_TRUE(shown("Recovering"));
    main_iteration();
    EXPECT_EQ(text(), "abold\n");
}

// Outside recovery a save still empties the journal.
TEST_F(RecoveryAndSaveTest, SaveWithoutReplayEmptiesTheJournal) {
    write_file("a.txt", "old\r\n");
    start_on("a.txt");
    fake.input = "k";
    main_iteration();
    EXPECT_EQ(journal_typed(read_file("a.JOU")), "k");
    run(":FS//");
    EXPECT_TRUE(file_exists("a.JOU"));
    EXPECT_EQ(journal_typed(read_file("a.JOU")), "");
    EXPECT_EQ(journals[0].replay_count, 0);
}

// FE redraws the status line, which clears the message line: a buffer left
// without a journal must still say so afterwards.
TEST_F(RecoveryAndSaveTest, FileCommandKeepsTheJournalMessageInView) {
    struct Case {
        const char* what;
        int buffer;
        const char* name;
        const char* message;
    } cases[] = {
        {"journal name already in use", 1, "REPORT.DOC", "Same journal file in two buffers, this buffer not journaled"},
        {"journal cannot be created", 2, "nodir/REPORT.TXT", "Could not open journal file"},
    };
    write_file("REPORT.TXT", "one\r\n");
    write_file("REPORT.DOC", "two\r\n");
    run(":FE/REPORT.TXT/");
    ASSERT_GE(journals[0].journal_fd, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run(std::to_string(c.buffer) + ":WI.");
        fake.output.clear();
        run(std::string(":FE,") + c.name + ",");
        term_flush();
        Screen s;
        s.feed(fake.output);
        EXPECT_EQ(s.row(24), c.message);
        EXPECT_EQ(journals[c.buffer].journal_fd, -1);
    }
}

}  // namespace
