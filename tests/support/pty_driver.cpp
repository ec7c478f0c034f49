/*
 * Forks the program onto a pseudo-terminal and follows it from the master side. Output passes
 * through drain, which both stores the raw bytes and feeds the emulated screen; the waiting
 * functions are loops around it. The parent keeps the slave side open too, so the end of the
 * program is learned from waitpid in reap and not from a closed terminal. start comes first, and
 * hang_up ends all further typing and reading.
 */
#include "support/pty_driver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
int ms_since(Clock::time_point t) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}
}  // namespace

PtyDriver::PtyDriver(PtyOptions options)
    : opt_(std::move(options)), screen_(opt_.rows, opt_.cols, opt_.utf8) {}

PtyDriver::~PtyDriver() {
    // Reaping after the kill keeps a zombie from outliving the test.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

bool PtyDriver::start() {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(opt_.rows);
    ws.ws_col = static_cast<unsigned short>(opt_.cols);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return false;
    ::tcgetattr(slave_, &initial_);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);

    // Everything the child needs is made before fork.
    std::vector<std::string> argv_s;
    argv_s.push_back(opt_.binary);
    for (auto& a : opt_.args) argv_s.push_back(a);
    // These pointers lead into the strings of argv_s, so that vector must be complete before the
    // first is taken: growing it could move the strings.
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        // Only descriptor 0 changes with stdin_null; output and the controlling terminal remain
        // the pseudo-terminal.
        int in = opt_.stdin_null ? ::open("/dev/null", O_RDONLY) : slave_;
        ::dup2(in, 0);
        ::dup2(slave_, 1);
        ::dup2(slave_, 2);
        // Ignored signals stay ignored across execv, so a test runner that ignores SIGINT, for
        // instance, would otherwise pass that on to the program.
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(s, SIG_DFL);
        // _exit leaves the parent's copied stdio buffers and exit handlers alone. Status 126 tells
        // a failed chdir from the 127 of a failed execv.
        if (!opt_.work_dir.empty() && ::chdir(opt_.work_dir.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("COLUMNS");
        ::unsetenv("LINES");
        ::unsetenv("LC_CTYPE");
        ::unsetenv("LANG");
        ::setenv("LC_ALL", opt_.utf8 ? "C.UTF-8" : "C", 1);
        if (opt_.set_lumo)
            ::setenv("LUMO", opt_.lumo.c_str(), 1);
        else
            ::unsetenv("LUMO");
        if (!opt_.tmp_dir.empty()) ::setenv("TMPDIR", opt_.tmp_dir.c_str(), 1);
        // Applied last, so a test's own entries override the settings above, TERM and LC_ALL
        // included.
        for (auto& [k, v] : opt_.env) ::setenv(k.c_str(), v.c_str(), 1);
        if (opt_.file_size_limit >= 0) {
            struct rlimit l;
            ::getrlimit(RLIMIT_FSIZE, &l);
            // Only the soft limit changes; the hard limit goes back as it was read.
            l.rlim_cur = static_cast<rlim_t>(opt_.file_size_limit);
            ::setrlimit(RLIMIT_FSIZE, &l);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return true;
}

// A write may accept only part of the bytes, so the loop carries on from where it stopped. An
// error other than EINTR drops the rest silently, as does a closed master.
void PtyDriver::type(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0 && master_ >= 0) {
        ssize_t k = ::write(master_, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
}

// Takes at most one chunk of up to 4096 bytes, waiting wait_ms for it to begin. Callers wanting
// everything repeat the call until got is false.
void PtyDriver::drain(int wait_ms, bool& got) {
    got = false;
    if (master_ < 0) return;
    struct pollfd p {master_, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) return;
    if (!(p.revents & POLLIN)) return;
    char buf[4096];
    ssize_t k = ::read(master_, buf, sizeof buf);
    if (k > 0) {
        std::string chunk(buf, static_cast<std::size_t>(k));
        output_ += chunk;
        screen_.feed(chunk);
        got = true;
    }
}

// waitpid reports a child's end only once, so the result is remembered in reaped_ and status_.
// From then on the pid may belong to another process, which is why the signalling code checks
// reaped_ first.
bool PtyDriver::reap(bool block) {
    if (reaped_) return true;
    if (pid_ <= 0) return false;
    int st;
    pid_t r;
    do r = ::waitpid(pid_, &st, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r != pid_) return false;
    reaped_ = true;
    // A program killed by SIGKILL (9) is reported as 137, the way shells do it.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    return true;
}

// Each chunk restarts the quiet clock, while the time-out runs from the call. With the defaults,
// steady output therefore gives false after about 4 seconds, and a silent program gives true after
// about 60 ms.
bool PtyDriver::settle(int quiet_ms, int timeout_ms) {
    auto start = Clock::now();
    auto last = Clock::now();
    for (;;) {
        bool got;
        drain(10, got);
        if (got) {
            last = Clock::now();
        } else {
            if (ms_since(last) >= quiet_ms) return true;
            if (reap(false)) {
                // Gone: collect what is still buffered, then stop.
                do drain(0, got);
                while (got);
                return true;
            }
        }
        if (ms_since(start) >= timeout_ms) return false;
    }
}

bool PtyDriver::wait_for_text(const std::string& text, int timeout_ms) {
    auto start = Clock::now();
    for (;;) {
        for (int r = 1; r <= screen_.rows(); ++r)
            if (screen_.row(r).find(text) != std::string::npos) return true;
        if (ms_since(start) >= timeout_ms) return false;
        // The short time-out makes a program that never falls quiet still get its screen searched
        // about every 200 ms.
        settle(30, 200);
        if (reaped_) {
            // The last output may have reached the screen during that settle, so it is searched
            // once more before giving up.
            for (int r = 1; r <= screen_.rows(); ++r)
                if (screen_.row(r).find(text) != std::string::npos) return true;
            return false;
        }
    }
}

namespace {

// Whether the process sleeps in a read (or a poll) of its standard input.
bool waits_for_input(pid_t pid) {
    std::string stat, call;
    char buf[512];
    auto slurp = [&](const std::string& path, std::string& out) {
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) return false;
        ssize_t n = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        if (n <= 0) return false;
        out.assign(buf, std::size_t(n));
        return true;
    };
    if (!slurp("/proc/" + std::to_string(pid) + "/stat", stat)) return false;
    // The program name stands in parentheses and may itself hold spaces or a ')', so the last one
    // is sought. The state letter is two characters on, as in "42 (ed) S 1".
    std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S') return false;
    // Without this file (no ptrace rights) sleeping has to do.
    if (!slurp("/proc/" + std::to_string(pid) + "/syscall", call)) return true;
#if defined(__x86_64__)
    // read(0, ...) is syscall 0 on x86-64; poll 7, ppoll 271.
    return call.rfind("0 0x0 ", 0) == 0 || call.rfind("7 ", 0) == 0 || call.rfind("271 ", 0) == 0;
#else
    return true;
#endif
}

}  // namespace

// Also returns false as soon as the program has ended, since it can then no longer wait for input.
bool PtyDriver::settle_idle(int quiet_ms, int timeout_ms) {
    auto start = Clock::now();
    while (ms_since(start) < timeout_ms) {
        settle(quiet_ms, timeout_ms);
        if (reaped_ || reap(false)) return false;
        int unread = 0;
        // Both tests are needed: just after typing, the program may still be asleep in its read
        // with the new bytes unread.
        if (::ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0 && waits_for_input(pid_)) {
            // Output written just before the read may still be on its way.
            settle(quiet_ms, timeout_ms);
            return true;
        }
    }
    return false;
}

void PtyDriver::send_signal(int sig) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, sig);
}

void PtyDriver::hang_up() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    // Our copy of the other side would keep the terminal from hanging up.
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
}

// Output is drained while waiting, because a program blocked on a full terminal buffer would never
// reach its exit.
int PtyDriver::wait_exit(int timeout_ms) {
    auto start = Clock::now();
    while (!reap(false)) {
        bool got;
        drain(10, got);
        // Without a master drain returns at once, and this pause keeps the loop from spinning.
        if (master_ < 0) ::usleep(5000);
        if (ms_since(start) >= timeout_ms) {
            ::kill(pid_, SIGKILL);
            reap(true);
            return -1;
        }
    }
    bool got;
    do drain(0, got);
    while (got);
    return status_;
}

// Not a pure query: it reaps a program that has just ended, which makes its status available to
// wait_exit.
bool PtyDriver::running() { return pid_ > 0 && !reap(false); }

bool PtyDriver::line_settings(termios& out) const {
    if (slave_ < 0) return false;
    return ::tcgetattr(slave_, &out) == 0;
}
