// Paste files (PL, PS), printing (PR) and command files (FX).
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// Runs the editor's file commands as command strings and compares the resulting files, text,
// message line and error_flag with what is expected. A loaded file ends up as characters in PAD,
// described by the start and length of text_slots[4], and the save command writes that slot back
// out with CR LF line ends. Printing reads the text itself, while a command file's lines pass
// through COM and must be gone from it afterwards. SetUp lets the base fixture prepare first, then
// brings up the editor, the terminal and the screen.
class PasteTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        term_setup();
        screen_reset();
    }
    static std::string paste_text() {
        const PadSlot& s = text_slots[4];
        std::string t;
        // Reading moves PAD's position, so it is put back afterwards and the check does not
        // disturb later commands.
        TextPos saved = pad().pos;
        seek(pad(), s.start);
        for (int32_t i = 0; i < s.length; ++i) t += static_cast<char>(get_next_char(pad()));
        seek(pad(), saved);
        return t;
    }
    // Clears the flag and the captured output after checking, so that a second failure in the same
    // test has to raise its own error.
    void expect_error(const std::string& message) {
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(message_line(), message);
        error_flag = 0;
        fake.output.clear();
    }
};

TEST_F(PasteTest, PasteFileIsReadAsTextAndInsertedWithUndelete) {
    // The literal is split after \x1a because d, e and f are hex digits and would be taken into
    // the escape.
    struct Case { std::string file, paste; } cases[] = {
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"abc\x1a" "def\r\n", "abc"},                  // the first Ctrl-Z ends the text
        {"lone\rcr\n", "lone\rcr\n"},                  // a lone CR stays, a lone LF too
        {std::string(255, 'x') + "\r\ny", std::string(255, 'x') + "\ny"},  // CR LF across blocks
        {std::string(256, 'z') + "\r", std::string(256, 'z') + "\r"},
        {"", ""},
    };
    for (const auto& c : cases) {
        write_file("p.txt", c.file);
        run(":PL'p.txt'");
        EXPECT_EQ(error_flag, 0);
        EXPECT_EQ(paste_text(), c.paste);
    }
    write_file("p.txt", "one\r\ntwo\r\n");
    run(":PL'p.txt'");
    set_text("[]");
    run("+@C:USR");
    EXPECT_EQ(text(), "[one\ntwo\n]");
    // "one\ntwo\n" is 4 + 4 = 8 characters; the earlier cases, up to 257 long, must have been
    // released.
    EXPECT_EQ(pad().length, 8) << "PAD holds the paste text once, nothing left behind";
}

TEST_F(PasteTest, PasteSaveWritesCrLfAndNoEndOfFileByte) {
    write_file("in.txt", "one\r\ntwo\r\n");
    run(":PL'in.txt'");
    run(":PS'out.txt'");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(read_file("out.txt"), "one\r\ntwo\r\n");

    // More than one block, a line end straddling the first boundary.
    const std::string big = std::string(255, 'a') + "\r\n" + std::string(300, 'b') + "\r\n";
    // With 255 letters in front, the CR is byte 256 and the LF byte 257.
    write_file("in.txt", big);
    run(":PL'in.txt':PS'out.txt'");
    EXPECT_EQ(read_file("out.txt"), big);
}

TEST_F(PasteTest, PasteSaveOfAnEmptyOrUnsetPasteBufferMakesAnEmptyFile) {
    write_file("old.txt", "old contents");
    run(":PS'old.txt'");
    EXPECT_EQ(error_flag, 0);
    EXPECT_TRUE(file_exists("old.txt"));
    EXPECT_EQ(read_file("old.txt"), "") << "an unset paste buffer";
    write_file("empty.txt", "");
    run(":PL'empty.txt'");
    // Puts contents back, so an empty file afterwards can only come from the second save.
    write_file("old.txt", "old contents");
    run(":PS'old.txt'");
    EXPECT_EQ(read_file("old.txt"), "") << "an empty paste buffer";
}

TEST_F(PasteTest, PasteFileFailuresAreReported) {
    // A successful load comes first, so there is something the failed loads could damage.
    write_file("p.txt", "kept");
    run(":PL'p.txt'");
    run(":PL'missing.txt'");
    expect_error("Could not open paste file");
    // On Linux a directory can be opened for reading and fails only when read, yet the same
    // message is expected.
    mkdir("adir", 0755);
    run(":PL'adir'");
    expect_error("Could not open paste file");
    EXPECT_EQ(paste_text(), "kept") << "the paste buffer is unchanged";

    run(":PS'no/such/dir/p.txt'");
    expect_error("Could not create paste file");
    // A write that fails: reported, and a device named as the file stays.
    run(":PS'/dev/full'");
    // /dev/full opens normally but refuses writes with ENOSPC, which gets past the create step.
    expect_error("Error writing file");
    struct stat st;
    EXPECT_EQ(stat("/dev/full", &st), 0);
}

TEST_F(PasteTest, PrintPutsAFormFeedAfterEverySixtyLinesAndAtTheEnd) {
    std::string t, expected;
    // 130 lines give breaks after 60 and 120, then a last page of 10 lines closed by the final
    // form feed.
    for (int i = 1; i <= 130; ++i) {
        t += "line " + std::to_string(i) + "\n";
        expected += "line " + std::to_string(i) + "\r\n";
        if (i == 60 || i == 120) expected += "\f";
    }
    expected += "\f";
    set_text(t);
    run(":PR'print.txt'");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(read_file("print.txt"), expected);
    EXPECT_EQ(message_line(), "") << "the message line is cleared at the end";
    // The progress message is gone from the message line by now, so the raw output is searched for
    // it.
    EXPECT_NE(fake.output.find("Printing"), std::string::npos);
}

TEST_F(PasteTest, FormFeedInTheTextIsFollowedByCrAndStartsTheCountAgain) {
    std::string t, expected;
    for (int i = 0; i < 59; ++i) t += "x\n", expected += "x\r\n";
    // Only 59 lines come before it, so no automatic break is due yet.
    t += "\f";
    expected += "\f\r";
    // Sixty more line ends: the page break comes after the last of them,
    // not after the first (which would be the 60th of the whole text).
    for (int i = 0; i < 60; ++i) t += "y\n", expected += "y\r\n";
    expected += "\f";
    t += "z";
    expected += "z\f";
    set_text(t);
    // A cursor inside the text shows that printing covers the text from its start and leaves the
    // cursor where it was.
    const TextPos at = 5;
    cursor = at;
    run(":PR'print.txt'");
    EXPECT_EQ(read_file("print.txt"), expected);
    EXPECT_EQ(text(), t);
    EXPECT_EQ(cursor, at);
}

TEST_F(PasteTest, PrintFileThatCannotBeOpenedIsReported) {
    set_text("text");
    run(":PR'no/such/dir/out'");
    expect_error("Could not open print file");
}

TEST_F(PasteTest, CommandFileRunsItsLinesSkippingCommentsAndEmptyLines) {
    write_file("cmd.txt", ":I'a'\r\n; :I'comment'\r\n\r\n:I'b'\r\n");
    set_text("");
    run(":FX'cmd.txt'");
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(com().length, 0) << "the file's lines are taken out of COM again";
}

TEST_F(PasteTest, CommandFileStopsAfterTheLineThatReportsAnError) {
    write_file("cmd.txt", ":I'a'\n:OE'stopped here'\n:I'c'\n");
    set_text("");
    // Neither c, later in the file, nor z, in the calling string, may be inserted after the error.
    run(":FX'cmd.txt':I'z'");
    EXPECT_EQ(text(), "a");
    EXPECT_EQ(message_line(), "stopped here");
}

TEST_F(PasteTest, StringThatRunsAFileGoesOnAfterIt) {
    write_file("inner.txt", ":I'i'\n");
    // The last line ends with an else, which leaves the executor skipping;
    // the string that ran the file goes on all the same.
    write_file("outer.txt", ":I'a':FX'inner.txt':I'b'\n:I'c'|\n");
    set_text("");
    run(":I'<':FX'outer.txt':I'>'");
    // The order shows the nesting: a, then i from the inner file, back to b, the next line's c,
    // and > from the calling string.
    EXPECT_EQ(text(), "<aibc>");
    EXPECT_EQ(error_flag, 0);
}

TEST_F(PasteTest, MissingCommandFileIsReported) {
    set_text("");
    run(":FX'nothing.txt':I'x'");
    EXPECT_EQ(text(), "");
    expect_error("Could not find command file");
}

TEST_F(PasteTest, SkippedFileCommandsTouchNoFile) {
    // Both input files exist, so the load and the command file would have visible effects if they
    // were not skipped.
    write_file("p.txt", "new");
    write_file("cmd.txt", ":I'x'\n");
    set_text("text");
    // The error raised by the first command makes the rest of the string be skipped.
    run(":OE'e':PL'p.txt':PS'ps.txt':PR'pr.txt':FX'cmd.txt'");
    EXPECT_FALSE(file_exists("ps.txt"));
    EXPECT_FALSE(file_exists("pr.txt"));
    EXPECT_EQ(text_slots[4].start, 0);
    EXPECT_EQ(text(), "text");
}

}  // namespace
