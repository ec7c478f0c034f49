// The real platform's services that can be tried inside the test process:
// the locale test, running commands, the private work directory, console
// input from a pipe and terminal output.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>
#include "platform/platform.h"

namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class PosixPlatformTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/lumo-plat-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        platform_remove_work_dir();
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE();
    }
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // A command interpreter that records its arguments.
    std::string probe() {
        std::string path = dir + "/probe.sh";
        std::ofstream f(path);
        f << "#!/bin/sh\nprintf '%s|' \"$@\" > " << dir << "/args\nexit 3\n";
        f.close();
        chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(PosixPlatformTest, Utf8OutputFollowsTheFirstLocaleVariableSet) {
    struct Case {
        const char *all, *ctype, *lang;
        bool utf8;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "en_GB.UTF-8", true},
        {nullptr, nullptr, "de_DE.utf8", true},
        {nullptr, nullptr, "C", false},
        {nullptr, "C.UTF-8", "C", true},
        {"C", "C.UTF-8", "en_GB.UTF-8", false},   // LC_ALL decides
        {"", "", "en_US.UTF-8", true},            // empty counts as unset
        {nullptr, "fr_FR.ISO-8859-1", "en_GB.UTF-8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.ctype ? c.ctype : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EnvVar a("LC_ALL", c.all), b("LC_CTYPE", c.ctype), l("LANG", c.lang);
        EXPECT_EQ(posix_platform().utf8_output(), c.utf8);
    }
}

TEST_F(PosixPlatformTest, RunCommandChoosesTheInterpreterAndPassesTheLine) {
    std::string p = probe();
    {
        EnvVar c("COMSPEC", p.c_str()), s("SHELL", "/nonexistent/shell");
        EXPECT_TRUE(posix_platform().run_command("echo hi"));   // its status 3 is not looked at
        EXPECT_EQ(read(dir + "/args"), "-c|echo hi|");
        // Empty: the interpreter alone, to be used interactively.
        EXPECT_TRUE(posix_platform().run_command(""));
        EXPECT_EQ(read(dir + "/args"), "|");
    }
    {
        EnvVar c("COMSPEC", nullptr), s("SHELL", p.c_str());
        std::remove((dir + "/args").c_str());
        EXPECT_TRUE(posix_platform().run_command("ls"));
        EXPECT_EQ(read(dir + "/args"), "-c|ls|");
    }
    {
        EnvVar c("COMSPEC", nullptr), s("SHELL", nullptr);
        std::string marker = dir + "/made";
        EXPECT_TRUE(posix_platform().run_command(("touch " + marker).c_str()));
        struct stat st;
        EXPECT_EQ(stat(marker.c_str(), &st), 0) << "/bin/sh did not run the line";
    }
}

TEST_F(PosixPlatformTest, RunCommandReportsAnInterpreterThatCannotStart) {
    EnvVar c("COMSPEC", "/nonexistent/interpreter");
    EXPECT_FALSE(posix_platform().run_command("true"));
    std::string not_exec = dir + "/plain";
    std::ofstream(not_exec) << "no program\n";
    EnvVar c2("COMSPEC", not_exec.c_str());
    EXPECT_FALSE(posix_platform().run_command("true"));
}

TEST_F(PosixPlatformTest, WorkDirectoryIsPrivateAndRemovedWithItsFiles) {
    EnvVar t("TMPDIR", dir.c_str());
    const char* w = platform_work_dir();
    ASSERT_NE(w, nullptr);
    std::string made = w;
    EXPECT_EQ(made.rfind(dir + "/", 0), 0u) << made;
    EXPECT_NE(made.back(), '/');
    EXPECT_EQ(std::string(platform_work_dir()), made) << "one directory for the whole run";
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::ofstream(made + "/MAIN1.$$1") << "page";
    std::ofstream(made + "/MAIN1.$$2") << "page";
    platform_remove_work_dir();
    EXPECT_NE(stat(made.c_str(), &st), 0);
    platform_remove_work_dir();   // again: nothing to do

    // A second run gets a fresh directory.
    const char* again = platform_work_dir();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(stat(again, &st), 0);
}

// Work directories of killed editors are removed; those of editors still
// running, of other users and anything else are left alone.
TEST_F(PosixPlatformTest, DeadEditorsWorkDirectoriesAreRemoved) {
    EnvVar t("TMPDIR", dir.c_str());
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = "lumo-" + std::to_string(gone) + "-";
    const std::string alive = "lumo-" + std::to_string(getppid()) + "-";
    auto make = [&](const std::string& name) {
        std::string d = dir + "/" + name;
        ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
        std::ofstream(d + "/MAIN1.$$1") << "page";
    };
    for (const std::string& n : {dead + "Ab12Cd", dead + "Ef34Gh", alive + "Ij56Kl", std::string("lumo-Mn78Op"),
                                 dead + "short"})
        make(n);
    std::ofstream(dir + "/" + dead + "QrStUv") << "a file, not a directory";
    std::vector<std::string> kept = {alive + "Ij56Kl", "lumo-Mn78Op", dead + "short", dead + "QrStUv"};
    if (geteuid() == 0) {
        make(dead + "Wx90Yz");
        ASSERT_EQ(chown((dir + "/" + dead + "Wx90Yz").c_str(), 4321, 4321), 0);
        kept.push_back(dead + "Wx90Yz");
    }
    platform_remove_dead_work_dirs();
    struct stat st;
    EXPECT_NE(stat((dir + "/" + dead + "Ab12Cd").c_str(), &st), 0);
    EXPECT_NE(stat((dir + "/" + dead + "Ef34Gh").c_str(), &st), 0);
    for (const std::string& n : kept) EXPECT_EQ(stat((dir + "/" + n).c_str(), &st), 0) << n;

    // This run's own carries its process number.
    const char* w = platform_work_dir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::string(w).rfind(dir + "/lumo-" + std::to_string(getpid()) + "-", 0), 0u) << w;
}

TEST_F(PosixPlatformTest, WorkDirectoryDefaultsToTmpAndFailsCleanly) {
    {
        EnvVar t("TMPDIR", nullptr);
        const char* w = platform_work_dir();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(std::string(w).rfind("/tmp/", 0), 0u) << w;
        platform_remove_work_dir();
    }
    EnvVar t("TMPDIR", (dir + "/missing").c_str());
    EXPECT_EQ(platform_work_dir(), nullptr);
}

// Standard input or output replaced by a pipe for the life of the object.
class PipedFd {
public:
    explicit PipedFd(int fd) : fd_(fd) {
        saved_ = dup(fd);
        if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
        dup2(fd == 0 ? ends_[0] : ends_[1], fd);
        close(fd == 0 ? ends_[0] : ends_[1]);
    }
    ~PipedFd() {
        dup2(saved_, fd_);
        close(saved_);
        close_other();
    }
    // The end the test uses: the writing end for input, the reading end for output.
    int other() const { return fd_ == 0 ? ends_[1] : ends_[0]; }
    void close_other() {
        int& e = fd_ == 0 ? ends_[1] : ends_[0];
        if (e >= 0) close(e);
        e = -1;
    }

private:
    int fd_, saved_;
    int ends_[2];
};

TEST_F(PosixPlatformTest, ConsoleInputFromAPipe) {
    PipedFd in(0);
    Platform& p = posix_platform();
    EXPECT_FALSE(p.console_byte_waiting());
    ASSERT_EQ(write(in.other(), "a\0\xff", 3), 3);
    EXPECT_TRUE(p.console_byte_waiting());
    EXPECT_TRUE(p.console_byte_waiting()) << "asking must not consume";
    EXPECT_EQ(p.console_read_byte(), 'a');
    EXPECT_EQ(p.console_read_byte(), 0);
    EXPECT_EQ(p.console_read_byte(), 255);
    EXPECT_FALSE(p.console_byte_waiting());
    in.close_other();
    EXPECT_EQ(p.console_read_byte(), -1) << "end of input";
}

TEST_F(PosixPlatformTest, ClosedInputSeenByTheWaitingTestEndsTheEditor) {
    // A busy editor asking for typed-ahead keys must still notice that
    // nobody is left to type.
    EXPECT_EXIT(
        {
            PipedFd in(0);
            in.close_other();
            posix_platform().console_byte_waiting();
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(PosixPlatformTest, TerminalOutputIsWrittenWhole) {
    PipedFd out(1);
    fcntl(out.other(), F_SETFL, O_NONBLOCK);
    std::string big(40000, 'x');
    big[0] = '\n';
    big.back() = '\r';
    // More than a pipe takes at once: the writer must go on after a short write.
    std::string got;
    std::vector<char> buf(65536);
    pid_t child = fork();
    if (child == 0) {
        posix_platform().term_write(big.data(), big.size());
        _exit(0);
    }
    for (int i = 0; i < 2000 && got.size() < big.size(); ++i) {
        ssize_t k = ::read(out.other(), buf.data(), buf.size());
        if (k > 0) got.append(buf.data(), static_cast<std::size_t>(k));
        else usleep(1000);
    }
    int st;
    waitpid(child, &st, 0);
    EXPECT_EQ(got, big);
}

}  // namespace

namespace {

// Where the end hooks below say what they were given: they run in a dying
// child, so they leave a file behind.
char hook_marker[4096];

void mark(const char* what) {
    int fd = ::open(hook_marker, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    if (::write(fd, what, std::strlen(what)) < 0) {
    }
    ::close(fd);
}

}  // namespace

// The emergency end lets the editor above release what it holds through the
// hook it registered: the orderly one, and from the signal handler the one
// given the work directory, after which the platform removes the directory.
TEST_F(PosixPlatformTest, EmergencyEndsReleaseThroughTheRegisteredHooks) {
    EnvVar t("TMPDIR", dir.c_str());
    std::snprintf(hook_marker, sizeof hook_marker, "%s/marker", dir.c_str());
    EXPECT_EXIT(
        {
            EndHooks hooks;
            hooks.release = [] { mark("released"); };
            platform_set_end_hooks(hooks);
            emergency_end();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(read(hook_marker), "released");

    EXPECT_EXIT(
        {
            const char* w = platform_work_dir();
            if (!w) std::_Exit(99);
            std::ofstream(std::string(w) + "/MAIN1.$$1") << "page";
            EndHooks hooks;
            hooks.signal_release = [](const char* work_dir) {
                char path[4096 + 16];
                std::snprintf(path, sizeof path, "%s/MAIN1.$$1", work_dir ? work_dir : "");
                ::unlink(path);
                mark(work_dir ? work_dir : "none");
            };
            platform_set_end_hooks(hooks);
            platform_start();
            // Asked twice: the handler ends the editor itself.
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::_Exit(98);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    const std::string work = read(hook_marker);
    EXPECT_EQ(work.rfind(dir + "/lumo-", 0), 0u) << work;
    struct stat st;
    EXPECT_NE(stat(work.c_str(), &st), 0) << "the work directory is removed after the hook";
}
