// The real program at the limits of its input: a command file that runs
// itself, and a line exactly as wide as a 16-bit column could count.  The
// editor reports, goes on and saves what the screen showed.
#include <gtest/gtest.h>

#include <string>

#include "support/session_files.h"

namespace {

class LimitsSession : public PtySessionTest {
protected:
    void SetUp() override {
        PtySessionTest::SetUp();
        // Ctrl-F runs the command file self.txt, Ctrl-X saves and exits.
        write_file_bytes(lumo + "Lumokeys.Txt",
                         "A006:FX/self.txt/.\r\n"
                         "A024:X.\r\n");
        write_file_bytes(lumo + "ruler0.txt", "L1 W1 R1 I1 T1 T9 T17 T25 T33 ");
    }
};

TEST_F(LimitsSession, CommandFileThatRunsItselfIsReportedAndEditingGoesOn) {
    write_file_bytes(work + "/self.txt", ":FX/self.txt/\r\n");
    write_file_bytes(work + "/doc.txt", "text\r\n");
    PtyDriver ed(options("doc.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text("text")) << ed.screen().dump();
    ed.type("\x06");
    ASSERT_TRUE(ed.wait_for_text("Commands nested too deeply")) << ed.screen().dump();
    EXPECT_TRUE(ed.running());
    ed.type("ok ");
    ASSERT_TRUE(ed.wait_for_text("ok text")) << ed.screen().dump();
    ed.type("\x18");
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_EQ(read_file_bytes(work + "/doc.txt"), "ok text\r\n");
}

TEST_F(LimitsSession, KeyTypedAtTheStartOfAVeryWideLine) {
    const std::string line(32767, 'x');
    write_file_bytes(work + "/doc.txt", line + "\r\nend\r\n");
    PtyDriver ed(options("doc.txt"));
    ASSERT_TRUE(ed.start());
    ASSERT_TRUE(ed.wait_for_text("end")) << ed.screen().dump();
    ed.type("ab");
    ASSERT_TRUE(ed.wait_for_text("abxxx")) << ed.screen().dump();
    ed.settle();
    EXPECT_EQ(ed.screen().row(12), "ab" + std::string(77, 'x') + ">");
    ed.type("\x18");
    EXPECT_EQ(ed.wait_exit(), 0);
    EXPECT_TRUE(read_file_bytes(work + "/doc.txt") == "ab" + line + "\r\nend\r\n");
}

}  // namespace
