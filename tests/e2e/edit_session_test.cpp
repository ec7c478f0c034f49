// A whole editing session on the real program: open a file, type, delete a
// word, save and exit; then look at what is left on disk.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "support/session_files.h"

namespace {

class EditSession : public PtySessionTest {
protected:
    void SetUp() override {
        PtySessionTest::SetUp();
        // Only the keys these sessions need: Return, Ctrl-D (delete the word
        // before the cursor), Ctrl-X (save and exit) and Ctrl-Q (quit).
        write_file_bytes(lumo + "Lumokeys.Txt",
                  "; keys of the editing session test\r\n"
                  "A013:NL.\r\n"
                  "A004:D-@W.\r\n"
                  "A024:X.\r\n"
                  "A017:Q.\r\n");
        write_file_bytes(lumo + "ruler0.txt", "L1 W1 R1 I1 T1 T9 T17 T25 T33 ");
    }

};

TEST_F(EditSession, TypeDeleteWordSaveAndExit) {
    write_file_bytes(work + "/doc.txt", "first line\r\nsecond\r\n");
    PtyDriver ed(options("doc.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text("first line")) << ed.screen().dump();

    ed.type("hello world");
    ed.type("\x04");       // the word "world" goes
    ed.type("there\r");    // and the line is ended
    ASSERT_TRUE(ed.wait_for_text("hello there")) << ed.screen().dump();
    ed.settle();
    EXPECT_EQ(ed.screen().row(11), "hello there") << ed.screen().dump();
    EXPECT_EQ(ed.screen().row(12), "first line") << ed.screen().dump();
    EXPECT_EQ(ed.screen().cursor_row(), 12);
    EXPECT_EQ(ed.screen().cursor_col(), 1);
    // While editing, the keys are kept in the journal next to the file.
    EXPECT_EQ(names_in(work).count("doc.JOU"), 1u);

    ed.type("\x18");
    EXPECT_EQ(ed.wait_exit(), 0);

    EXPECT_EQ(read_file_bytes(work + "/doc.txt"), "hello there\r\nfirst line\r\nsecond\r\n");
    EXPECT_EQ(read_file_bytes(work + "/doc.BAK"), "first line\r\nsecond\r\n");
    EXPECT_EQ(names_in(work), (std::set<std::string>{"doc.BAK", "doc.txt"}))
        << "a journal or work file was left behind";
    EXPECT_TRUE(names_in(tmp).empty()) << "the private work directory was left behind";
    // The normal end erases the screen.
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(ed.screen().row(r), "") << "row " << r;
}

TEST_F(EditSession, UnnamedBufferCannotBeSavedButCanBeQuit) {
    PtyOptions o = options("");
    o.args.clear();
    PtyDriver ed(o);
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.settle()) << ed.screen().dump();
    ed.type("abc");
    ed.type("\x18");
    ASSERT_TRUE(ed.wait_for_text("No file to save")) << ed.screen().dump();
    EXPECT_TRUE(ed.running());

    ed.type("\x11");
    ASSERT_TRUE(ed.wait_for_text("Unsaved data in buffers. Quit? <Y/N>:")) << ed.screen().dump();
    ed.type("x");          // refused: the question stays
    ed.settle();
    EXPECT_TRUE(ed.running());
    EXPECT_EQ(ed.screen().row(24), "Unsaved data in buffers. Quit? <Y/N>:");
    ed.type("y");
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_TRUE(names_in(work).empty());
    EXPECT_TRUE(names_in(tmp).empty());
}

}  // namespace
