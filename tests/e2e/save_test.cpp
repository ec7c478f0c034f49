// Saves of the real editor in a pseudo-terminal: a save cut off by a file
// size limit or by a kill at each of its steps, what a later start cleans
// up, and a file too large to edit.
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "control/control.h"
#include "support/session_files.h"

namespace {

// Ctrl-Q quits, Ctrl-X saves and leaves.
const char* const KEYS = "A017:Q.\r\nA024:X.\r\n";
const char* const RULER = "L1 W70 R1 I1 T1 T9 T17 ";

class SaveSession : public PtySessionTest {
protected:
    void SetUp() override {
        PtySessionTest::SetUp();
        write_file_bytes(lumo + "Lumokeys.Txt", KEYS);
        write_file_bytes(lumo + "ruler0.txt", RULER);
    }
    // The names in the work directory that a save made for itself.
    std::set<std::string> save_files() const {
        std::set<std::string> out;
        for (const std::string& n : names_in(work))
            if (n.rfind(".lumo-", 0) == 0 || n.find(".lumo-prev-") != std::string::npos) out.insert(n);
        return out;
    }
    static bool line_settings_restored(const PtyDriver& p) {
        termios now;
        if (!p.line_settings(now)) return false;
        const termios& was = p.initial_line_settings();
        return now.c_lflag == was.c_lflag && now.c_iflag == was.c_iflag && now.c_oflag == was.c_oflag;
    }
};

// ulimit -f: the write fails like one to a full disk; the editor reports it
// and goes on, with its terminal still raw and no temporary file left.
TEST_F(SaveSession, FileSizeLimitFailsTheSaveAndTheEditorGoesOn) {
    std::string lines;
    for (int i = 0; i < 900; ++i) lines += "\r\n";   // 900 characters, 1800 bytes on disk
    write_file_bytes(work + "/a.txt", lines);
    PtyOptions o = options("a.txt");
    o.file_size_limit = 1200;
    PtyDriver p(o);
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.wait_for_text(NOTICE_LINE)) << p.screen().dump();
    p.type("x\x18");
    ASSERT_TRUE(p.wait_for_text("Error writing file")) << p.screen().dump();
    EXPECT_TRUE(p.running());
    termios t;
    ASSERT_TRUE(p.line_settings(t));
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(read_file_bytes(work + "/a.txt"), lines);
    EXPECT_EQ(save_files(), std::set<std::string>{});
    p.type("\x11y");
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_TRUE(line_settings_restored(p));
}

// The editor killed at each step of a save: the file is whole, old or new,
// the previous version is kept, and the next start removes what the dead
// editor left (its save files and its work directory) without a word.
TEST_F(SaveSession, KillAtEveryStepOfASaveAndTheNextStartCleansUp) {
    struct Case {
        const char* phase;
        bool second_name;   // a hard link: the save goes in place
        bool new_text;      // a.txt holds the new text after the kill
        const char* bak;    // what a.BAK holds after the kill
    };
    const Case cases[] = {
        {"save-temp-written", false, false, "older\r\n"},
        {"save-before-rename", false, false, "older\r\n"},
        {"save-renamed", false, true, "old\r\n"},
        {"save-committed", false, true, "old\r\n"},
        {"save-bak-copied", true, false, "old\r\n"},
        {"save-in-place-written", true, true, "old\r\n"},
        {"save-committed", true, true, "old\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + (c.second_name ? " in place" : ""));
        for (const std::string& n : names_in(work)) ::unlink((work + "/" + n).c_str());
        write_file_bytes(work + "/a.txt", "old\r\n");
        write_file_bytes(work + "/a.BAK", "older\r\n");
        if (c.second_name) {
            ASSERT_EQ(::link((work + "/a.txt").c_str(), (work + "/b.txt").c_str()), 0);
        }

        PtyOptions o = options_with({"-j", "a.txt"});
        o.env.push_back({"LUMO_TEST_KILL_AT", c.phase});
        PtyDriver p(o);
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.wait_for_text(NOTICE_LINE)) << p.screen().dump();
        p.type("new \x18");
        EXPECT_EQ(p.wait_exit(), 128 + SIGKILL);
        const std::string text = c.new_text ? "new old\r\n" : "old\r\n";
        EXPECT_EQ(read_file_bytes(work + "/a.txt"), text);
        if (c.second_name) {
            EXPECT_EQ(read_file_bytes(work + "/b.txt"), text);
        }
        EXPECT_EQ(read_file_bytes(work + "/a.BAK"), c.bak);
        EXPECT_EQ(names_in(tmp).size(), 1u);   // the dead editor's work directory

        PtyDriver again(options_with({"-j", "a.txt"}));
        ASSERT_TRUE(again.start());
        ASSERT_TRUE(again.wait_for_text(NOTICE_LINE)) << again.screen().dump();
        EXPECT_EQ(save_files(), std::set<std::string>{});
        // Its own work directory (made when first needed), if any.
        EXPECT_LE(names_in(tmp).size(), 1u);
        again.type("\x11");
        EXPECT_EQ(again.wait_exit(), 0);
        EXPECT_EQ(read_file_bytes(work + "/a.txt"), text);
        EXPECT_EQ(read_file_bytes(work + "/a.BAK"), c.bak);
        EXPECT_EQ(names_in(tmp).size(), 0u);
    }
}

// A file of 3 GiB is more than positions can address: it is refused, and
// the editor cannot save its empty buffer over it.
TEST_F(SaveSession, FileTooLargeIsRefusedAndNeverSavedOver) {
    const off_t big = off_t(3) << 30;
    const std::string path = work + "/big.txt";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, big), 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    ::close(fd);
    PtyDriver p(options("big.txt"));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.wait_for_text("File too large")) << p.screen().dump();
    p.settle();
    EXPECT_EQ(p.screen().row(1).find("big.txt"), std::string::npos) << p.screen().dump();
    p.type("x\x18");
    ASSERT_TRUE(p.wait_for_text("No file to save")) << p.screen().dump();
    EXPECT_TRUE(p.running());
    p.type("\x11y");
    EXPECT_EQ(p.wait_exit(), 0);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, big);
    char head[5] = {};
    fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::read(fd, head, 4), 4);
    ::close(fd);
    EXPECT_STREQ(head, "head");
    EXPECT_EQ(names_in(work), std::set<std::string>{"big.txt"});
}

}  // namespace
