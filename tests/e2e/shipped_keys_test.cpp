// A newcomer's session with the shipped key definitions, pressing keys as a
// person would: nothing but the files in data/.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "control/control.h"
#include "support/session_files.h"

namespace {

const std::string UP = "\x1b[A";
const std::string DOWN = "\x1b[B";
const std::string PREFIX = "\x1bOP";   // F1
const std::string F2 = "\x1bOQ";
const std::string F12 = "\x1b[24~";

// The shipped data directory as LUMO.
class ShippedKeys : public PtySessionTest {
protected:
    PtyOptions options(const std::string& file) const {
        PtyOptions o = PtySessionTest::options(file);
        o.lumo = LUMO_DATA_DIR;
        return o;
    }
};

TEST_F(ShippedKeys, NewFileTypeMoveDeleteRetypeSaveAndLeave) {
    PtyDriver ed(options("letter.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text(NOTICE_LINE)) << ed.screen().dump();
    EXPECT_NE(ed.screen().row(24).find("F2 or F1 H: help"), std::string::npos);

    ed.type("Dear Sir\rYours truly");
    ed.type(UP);                      // to line 1, at the end of "Dear Sir"
    ed.type(PREFIX + "-");            // F1 -: delete the word before the cursor
    ed.type("Madam");
    ASSERT_TRUE(ed.wait_for_text("Dear Madam")) << ed.screen().dump();
    EXPECT_EQ(ed.screen().row(12), "Dear Madam");
    EXPECT_EQ(ed.screen().row(13), "Yours truly");
    EXPECT_NE(ed.screen().row(1).find("Line=1"), std::string::npos) << ed.screen().row(1);

    ed.type(F12);                     // save and leave
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_EQ(read_file_bytes(work + "/letter.txt"), "Dear Madam\r\nYours truly");
    EXPECT_EQ(names_in(work), std::set<std::string>{"letter.txt"});
    EXPECT_TRUE(names_in(tmp).empty());
}

TEST_F(ShippedKeys, HelpPagesAndCountsFromTheKeyboard) {
    write_file_bytes(work + "/notes.txt", "one\r\ntwo\r\n");
    PtyDriver ed(options("notes.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text(NOTICE_LINE)) << ed.screen().dump();

    ed.type(F2);
    ASSERT_TRUE(ed.wait_for_text("Space or Exit; Return or Next Screen; BS or Prev Screen"))
        << ed.screen().dump();
    EXPECT_NE(ed.screen().row(3).find("LUMO HELP"), std::string::npos) << ed.screen().dump();
    ed.type("\r");
    ASSERT_TRUE(ed.wait_for_text("KEYS ON EVERY KEYBOARD")) << ed.screen().dump();
    ed.type(" ");                     // leave the help: the text is back
    ASSERT_TRUE(ed.wait_for_text("one")) << ed.screen().dump();
    EXPECT_EQ(ed.screen().row(12), "one");

    ed.type(DOWN + PREFIX + "12-");   // a count: twelve dashes on line 2
    ASSERT_TRUE(ed.wait_for_text("------------two")) << ed.screen().dump();

    ed.type(PREFIX + "q");            // quit without saving: asks, y ends
    ASSERT_TRUE(ed.wait_for_text("Unsaved data in buffers. Quit? <Y/N>:")) << ed.screen().dump();
    ed.type("y");
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_EQ(read_file_bytes(work + "/notes.txt"), "one\r\ntwo\r\n");
}

// An answer typed at the Find prompt is the text searched for, backticks
// and all: the shell command it holds after a backtick is never run.
TEST_F(ShippedKeys, FindAnswerHoldingTheDelimiterRunsNothing) {
    write_file_bytes(work + "/notes.txt", "find l`:SYS`touch X` here\r\n");
    PtyDriver ed(options("notes.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text(NOTICE_LINE)) << ed.screen().dump();

    ed.type("\x06");                  // Ctrl-F: Find
    ASSERT_TRUE(ed.wait_for_text("Find:")) << ed.screen().dump();
    ed.type("l`:SYS`touch X`\r");
    ed.type("!");                     // typed where the text was found
    ASSERT_TRUE(ed.wait_for_text("find !l`:SYS`touch X` here")) << ed.screen().dump();
    EXPECT_EQ(ed.screen().row(24), "") << ed.screen().dump();

    ed.type(PREFIX + "q");
    ASSERT_TRUE(ed.wait_for_text("Unsaved data in buffers. Quit? <Y/N>:")) << ed.screen().dump();
    ed.type("y");
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_EQ(names_in(work), std::set<std::string>{"notes.txt"}) << "a command ran";
    EXPECT_EQ(read_file_bytes(work + "/notes.txt"), "find l`:SYS`touch X` here\r\n");
}

}  // namespace
