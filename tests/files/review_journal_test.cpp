// Recovery that runs into a save: the keys still to be replayed must survive
// the fresh journal a save starts, and the editor must not end mid-recovery.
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

namespace {

class SaveDuringRecoveryTest : public EditorTest {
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
TEST_F(SaveDuringRecoveryTest, ReplayedExitSavesAndRecoveryGoesOn) {
    write_file("a.txt", "old\r\n");
    write_file("a.JOU", "zz\x18yy");
    start_on("a.txt");
    fake.input = "q";
    for (int i = 0; i < 3; ++i) main_iteration();   // z, z, Ctrl-X
    EXPECT_EQ(read_file("a.txt"), "zzold\r\n");
    EXPECT_EQ(running, 1) << "the exit of a replayed key does not end the editor";
    EXPECT_EQ(read_file("a.JOU"), "yy") << "the journal holds what came after the save";
    EXPECT_NE(journals[0].replay_count, 0);

    for (int i = 0; i < 3; ++i) main_iteration();   // y, y, then q from the keyboard
    EXPECT_EQ(text(), "zzyyqold\n");
    EXPECT_TRUE(shown("Recovery completed"));
    EXPECT_EQ(journals[0].replay_count, 0);
    EXPECT_EQ(read_file("a.JOU"), "yyq");
    EXPECT_TRUE(fake.input.empty());
}

// A save before the first replayed byte (a start-up command) keeps the whole
// journal for replay, which then starts as any recovery does.
TEST_F(SaveDuringRecoveryTest, SaveBeforeReplayKeepsTheWholeJournal) {
    write_file("a.txt", "old\r\n");
    write_file("a.JOU", "ab");
    start_on("a.txt");
    run(":FS//");
    EXPECT_FALSE(shown("Recovering"));
    EXPECT_EQ(read_file("a.JOU"), "ab");
    EXPECT_EQ(journals[0].replay_count, 1);
    main_iteration();
    EXPECT_TRUE(shown("Recovering"));
    main_iteration();
    EXPECT_EQ(text(), "abold\n");
}

// Outside recovery a save still empties the journal.
TEST_F(SaveDuringRecoveryTest, SaveWithoutReplayEmptiesTheJournal) {
    write_file("a.txt", "old\r\n");
    start_on("a.txt");
    fake.input = "k";
    main_iteration();
    EXPECT_EQ(read_file("a.JOU"), "k");
    run(":FS//");
    EXPECT_TRUE(file_exists("a.JOU"));
    EXPECT_EQ(read_file("a.JOU"), "");
    EXPECT_EQ(journals[0].replay_count, 0);
}

}  // namespace
