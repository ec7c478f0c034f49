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
#include "support/pty_driver.h"

namespace {

const std::string UP = "\x1b[A";
const std::string DOWN = "\x1b[B";
const std::string PREFIX = "\x1bOP";   // F1
const std::string F2 = "\x1bOQ";
const std::string F12 = "\x1b[24~";

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        closedir(d);
    }
    return names;
}

class ShippedKeys : public ::testing::Test {
protected:
    std::string root, work, tmp;

    void SetUp() override {
        char tmpl[] = "/tmp/lumo-keys-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        work = root + "/work";
        tmp = root + "/tmp";
        ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + root + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << root;
    }
    PtyOptions options(const std::string& file) {
        PtyOptions o;
        o.args = {file};
        o.work_dir = work;
        o.lumo = LUMO_DATA_DIR;
        o.tmp_dir = tmp;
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
    EXPECT_EQ(read_all(work + "/letter.txt"), "Dear Madam\r\nYours truly");
    EXPECT_EQ(names_in(work), std::set<std::string>{"letter.txt"});
    EXPECT_TRUE(names_in(tmp).empty());
}

TEST_F(ShippedKeys, HelpPagesAndCountsFromTheKeyboard) {
    {
        std::ofstream f(work + "/notes.txt", std::ios::binary);
        f << "one\r\ntwo\r\n";
    }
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
    EXPECT_EQ(read_all(work + "/notes.txt"), "one\r\ntwo\r\n");
}

}  // namespace
