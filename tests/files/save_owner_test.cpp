// Saves of files that belong to someone else, made by a process of another
// user: the file keeps its owner, group and permissions.  Needs root to
// take on those users; skipped otherwise.
#include <dirent.h>
#include <grp.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "control/buffers.h"
#include "control/control.h"
#include "display/status.h"
#include "files/loadsave.h"
#include "support/editor_fixture.h"

namespace {

struct Identity {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

class SaveOwnerTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as other users";
        start_like_editor();
        ASSERT_EQ(::chmod(".", 0777), 0);
    }

    // Every file in the working directory, hidden ones too.  (The saving
    // process's work-file directory is here as well, TMPDIR being here.)
    static std::set<std::string> names() {
        std::set<std::string> out;
        if (DIR* d = ::opendir(".")) {
            while (dirent* e = ::readdir(d))
                if (e->d_type != DT_DIR) out.insert(e->d_name);
            ::closedir(d);
        }
        return out;
    }

    // Saves the current buffer to name as who; error_flag of that save, or
    // -1 when the identity could not be taken.
    int save_as(const Identity& who, const char* name) {
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child < 0) return -1;
        if (child == 0) {
            if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setresgid(who.gid, who.gid, who.gid) != 0 ||
                ::setresuid(who.uid, who.uid, who.uid) != 0)
                ::_exit(100);
            save_file(name);
            ::_exit(error_flag);
        }
        int st = 0;
        if (::waitpid(child, &st, 0) != child || !WIFEXITED(st) || WEXITSTATUS(st) == 100) return -1;
        return WEXITSTATUS(st);
    }
};

constexpr uid_t OWNER = 4001, SAVER = 4002;
constexpr gid_t TEAM = 4100, SAVERS_OWN = 4002;

TEST_F(SaveOwnerTest, FileKeepsItsOwnerGroupAndMode) {
    struct Case {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::vector<gid_t> saver_groups;
        bool same_file;   // written in place (else replaced by a new file)
    };
    const Case cases[] = {
        {"team file of another user", OWNER, TEAM, 0664, {TEAM}, true},
        {"own file of a group the saver is not in", SAVER, TEAM, 0666, {}, true},
        {"own file of a group the saver is in", SAVER, TEAM, 0664, {TEAM}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink("team.txt");
        ::unlink("team.BAK");
        write_file("team.txt", "old\r\n");
        ASSERT_EQ(::chown("team.txt", c.owner, c.group), 0);
        ASSERT_EQ(::chmod("team.txt", c.mode), 0);
        struct stat before, after;
        ASSERT_EQ(::stat("team.txt", &before), 0);
        set_text("new\n");
        ASSERT_EQ(save_as({SAVER, SAVERS_OWN, c.saver_groups}, "team.txt"), 0);
        ASSERT_EQ(::stat("team.txt", &after), 0);
        EXPECT_EQ(read_file("team.txt"), "new\r\n");
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_ino == before.st_ino, c.same_file);
        EXPECT_EQ(read_file("team.BAK"), "old\r\n");
        EXPECT_EQ(names(), (std::set<std::string>{"team.BAK", "team.txt"}));
    }
}

// The owner may still write the file after another user saved it; and a
// file the saver may not write is refused, not replaced.
TEST_F(SaveOwnerTest, OnlyAFileTheSaverMayWriteIsSaved) {
    write_file("theirs.txt", "theirs\r\n");
    ASSERT_EQ(::chown("theirs.txt", OWNER, TEAM), 0);
    ASSERT_EQ(::chmod("theirs.txt", 0644), 0);
    set_text("mine\n");
    EXPECT_EQ(save_as({SAVER, SAVERS_OWN, {TEAM}}, "theirs.txt"), 1);
    EXPECT_EQ(read_file("theirs.txt"), "theirs\r\n");
    EXPECT_FALSE(file_exists("theirs.BAK"));

    ASSERT_EQ(::chmod("theirs.txt", 0664), 0);
    EXPECT_EQ(save_as({SAVER, SAVERS_OWN, {TEAM}}, "theirs.txt"), 0);
    set_text("owner again\n");
    EXPECT_EQ(save_as({OWNER, TEAM, {}}, "theirs.txt"), 0);
    EXPECT_EQ(read_file("theirs.txt"), "owner again\r\n");
}

}  // namespace
