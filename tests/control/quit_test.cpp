/*
 * Runs :X. and :Q. against a scripted terminal and checks when the editor ends, what is saved and
 * when it asks first. A test sets the file names, text and modified flags, puts the answer in
 * fake.input and only then runs the command, because the question is read inside that run. The
 * result is seen in running, which is 0 once the editor is to end, in the file on disk and in row
 * 24 of the screen. Calls to ask_yes_no alone cover refused keys and the cursor, and a replayed
 * journal covers answers that do not come from the keyboard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "control/buffers.h"
#include "control/control.h"
#include "control/quit.h"
#include "display/status.h"
#include "display/terminal.h"
#include "files/journal.h"
#include "files/loadsave.h"
#include "support/editor_fixture.h"
#include "support/journal_files.h"
#include "support/screen.h"

namespace {

const std::string QUESTION = "Unsaved data in buffers. Quit? <Y/N>: ";

class QuitTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        // Answers that were not scripted fail the test instead of hanging it.
        fake.on_input_exhausted = [] {
            // The n returned after this is an answer the question accepts, so the command comes
            // back and the failure can be reported.
            ADD_FAILURE() << "the editor asked for more keys than were scripted";
            return int{'n'};
        };
    }

    // MAIN1 edits name, holding text, changed since it was loaded.
    void edit(const char* name, const std::string& text) {
        // Both names are the same, so a save replaces the file the text is said to come from.
        // Nothing is loaded here; the text is only set in memory.
        file_bindings[0].input_name = name;
        file_bindings[0].output_name = name;
        set_text(text);
        mark_modified();
    }

    // Draws all output kept so far on a fresh screen and leaves fake.output as it is, so asked()
    // can still search it afterwards.
    std::string screen_row(int r) {
        term_flush();
        Screen s;
        s.feed(fake.output);
        return s.row(r);
    }

    // Output stays between runs, so once this is true it remains true until the output is taken or
    // cleared.
    bool asked() { return fake.output.find(QUESTION) != std::string::npos; }
};

TEST_F(QuitTest, SaveAndExitKeepsBackupAndAsksNothing) {
    write_file("a.txt", "old\r\n");
    edit("a.txt", "new\nline\n");
    run(":X.");
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(running, 0);
    EXPECT_FALSE(asked());
    EXPECT_EQ(read_file("a.txt"), "new\r\nline\r\n");
    char bak[64];
    backup_name("a.txt", bak, sizeof bak);
    EXPECT_EQ(read_file(bak), "old\r\n");
    EXPECT_EQ(modified[0], 0);
}

TEST_F(QuitTest, SaveAndExitWithAnotherBufferModifiedAsks) {
    edit("a.txt", "one\n");
    modified[1] = 1;
    fake.input = "n";
    run(":X.");
    EXPECT_TRUE(asked());
    EXPECT_EQ(running, 1);
    // MAIN1 is saved before the question is asked, so the answer n keeps the editor running but
    // does not undo the save. Only the flag of the other buffer is left, and it makes the next X
    // ask again.
    EXPECT_EQ(read_file("a.txt"), "one\r\n");
    EXPECT_EQ(modified[0], 0);
    EXPECT_EQ(modified[1], 1);
    EXPECT_EQ(screen_row(24), QUESTION + "n");

    fake.input = "Y";
    run(":X.");
    EXPECT_EQ(running, 0);
}

TEST_F(QuitTest, SaveWithoutFileIsRefused) {
    set_text("text");
    mark_modified();
    run(":X.");
    EXPECT_TRUE(error_flag);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(screen_row(24), "No file to save");

    file_bindings[0].output_name = "";
    run(":X.");
    EXPECT_TRUE(error_flag);
    EXPECT_EQ(running, 1);
}

// The directory does not exist, so the save fails. X must stop there, before the question, with
// the flag still set, or the only copy of the text could be lost.
TEST_F(QuitTest, FailedSaveKeepsEditorRunningAndBufferModified) {
    edit("no-such-dir/a.txt", "text\n");
    run(":X.");
    EXPECT_TRUE(error_flag);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(modified[0], 1);
    EXPECT_FALSE(asked());
}

struct QuitCase {
    const char* name;
    int modified_buffer;  // -1: none
    const char* answer;
    int16_t running_after;
};
// googletest prints a parameter with this operator; without it, it would show the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& o, const QuitCase& c) { return o << c.name; }

class QuitWithoutSaving : public QuitTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitWithoutSaving, EndsOrStays) {
    const QuitCase& c = GetParam();
    write_file("a.txt", "old\r\n");
    file_bindings[0].input_name = file_bindings[0].output_name = "a.txt";
    set_text("changed\n");
    // The flags decide, not the text: in the case -1 the text differs from the file, yet no flag
    // is set and Q ends without asking. The other cases use buffers 0, 3 and 2, so a check of
    // MAIN1 alone would fail.
    if (c.modified_buffer >= 0) modified[c.modified_buffer] = 1;
    fake.input = c.answer;
    run(":Q.");
    EXPECT_EQ(running, c.running_after);
    EXPECT_EQ(asked(), c.modified_buffer >= 0);
    EXPECT_EQ(read_file("a.txt"), "old\r\n") << "Q saved";
    EXPECT_TRUE(fake.input.empty()) << "the answer was not read";
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitWithoutSaving,
                         ::testing::Values(QuitCase{"Unmodified", -1, "", 0},
                                           QuitCase{"ModifiedYes", 0, "Y", 0},
                                           QuitCase{"ModifiedLowerYes", 3, "y", 0},
                                           QuitCase{"ModifiedNo", 2, "N", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuitTest, QuestionRingsForEveryOtherKey) {
    // Function keys (cursor up, PF4, the prefix key before Y counts as Y),
    // Return, a digit and other letters are refused.
    fake.input = std::string("x\x1b[A\x1bOS") + "\r" + "1" + "Q" + "\x1bOPy";
    fake.take_output();
    EXPECT_EQ(ask_yes_no("Sure? "), 1);
    EXPECT_TRUE(fake.input.empty());
    const std::string out = fake.output;
    // One bell for each refused key, not for each byte: x, cursor up, PF4, Return, 1 and Q make 6,
    // though two of them are three bytes long.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 6);
    EXPECT_EQ(message_shown, 1);
    EXPECT_EQ(screen_row(24), "Sure? y");

    fake.input = "n";
    EXPECT_EQ(ask_yes_no("Sure? "), 0);
}

TEST_F(QuitTest, QuestionPutsCursorBackAfterwards) {
    set_write_position(12, 7);
    fake.input = "N";
    ask_yes_no("Sure? ");
    EXPECT_EQ(write_row, 12);
    EXPECT_EQ(write_column, 7);
    EXPECT_EQ(write_attr, 0);
}

// While replaying, Q and X ask as they asked live and take the answer from
// the journal, so that it never reaches the text; the editor does not end
// in the middle of the recovery whatever the answer.
TEST_F(QuitTest, WhileReplayingTheQuestionTakesItsAnswerFromTheJournal) {
    write_file("a.txt", "old\r\n");
    // The journal holds two typed bytes, one for each Q below. fake.input stays empty meanwhile,
    // so a question that read the keyboard would fail through on_input_exhausted.
    write_file("a.JOU", journal_for("a.txt", "yn"));
    journaling = 1;
    set_journal_name("a.txt");
    open_journal();
    ASSERT_EQ(journals[0].replay_count, 1);
    edit("a.txt", "new\n");
    run(":Q.");
    EXPECT_TRUE(asked());
    EXPECT_EQ(running, 1) << "the answer y of the journal does not end a recovery";
    run(":Q.");
    EXPECT_EQ(running, 1);
    EXPECT_EQ(text(), "new\n") << "no answer was typed into the text";
    fake.input = "k";
    EXPECT_EQ(read_key_byte(), 'k') << "both answers came from the journal";
    // Once the replay is over, Q ends again.
    fake.input = "y";
    run(":Q.");
    EXPECT_EQ(running, 0);
    close_all_journals(true);
}

}  // namespace
