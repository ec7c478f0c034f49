// The installed editor finds its shipped files by itself.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "control/control.h"
#include "support/pty_driver.h"

namespace {

// Installs the build into a fresh temporary prefix, checks that the expected files are there, and
// then runs the installed launcher in a terminal to edit and save a new file. The notice and the
// ruler on the screen, and the saved file's size, show that the installed copy works.
TEST(Install, InstalledLauncherFindsTheShippedFiles) {
    char tmpl[] = "/tmp/lumo-install-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl, prefix = root + "/prefix", work = root + "/work";
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    std::string cmd = "cmake --install '" LUMO_BUILD_DIR "' --prefix '" + prefix + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    struct stat st;
    for (const char* f : {"/bin/lumo", "/libexec/lumo/lumo", "/share/lumo/Lumokeys.Txt",
                          "/share/lumo/LUMOHELP.TXT", "/share/lumo/ruler0.txt",
                          "/share/man/man1/lumo.1"})
        EXPECT_EQ(stat((prefix + f).c_str(), &st), 0) << f;

    PtyOptions o;
    o.binary = prefix + "/bin/lumo";
    o.set_lumo = false;
    o.work_dir = work;
    o.tmp_dir = root;
    o.args = {"memo.txt"};
    {
        // The inner block ends the driver before the directories it works in are removed.
        PtyDriver ed(o);
        ASSERT_TRUE(ed.start());
        ASSERT_TRUE(ed.wait_for_text(NOTICE_LINE)) << ed.screen().dump();
        // ruler0.txt was found: no error on the message line, the ruler drawn.
        EXPECT_EQ(ed.screen().row(2).substr(0, 9), "W       T");
        ed.type("hi\x1b[24~");   // type, then F12: save and leave
        EXPECT_EQ(ed.wait_exit(), 0);
    }
    EXPECT_EQ(stat((work + "/memo.txt").c_str(), &st), 0);
    // Just the two typed characters: no line end is added to an unfinished last line.
    EXPECT_EQ(st.st_size, 2);
    std::string rm = "rm -rf '" + root + "'";
    EXPECT_EQ(std::system(rm.c_str()), 0);
}

}  // namespace
