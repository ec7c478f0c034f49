// The real machine beneath the editor: a POSIX terminal in raw mode, the
// process's environment, a private directory for work files, and the
// terminating signals turned into an orderly emergency end.
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminating signal that arrived, or 0.  Set by the handler only; the
// blocked read sees it through EINTR, the output and poll calls see it while
// the editor is busy.
volatile std::sig_atomic_t pending_signal = 0;
// Set once an end (normal, fatal or emergency) is under way, so that a late
// signal does not start a second one in the middle of it.
volatile std::sig_atomic_t end_under_way = 0;
int emergency_status = 0;

struct termios saved_termios;
bool termios_saved = false;
bool raw_applied = false;

char work_dir[4096];
bool work_dir_made = false;

// Seconds a busy editor has to reach its orderly emergency end after a
// terminating signal before the handlers end it themselves.
constexpr unsigned GRACE_SECONDS = 1;

EndHooks end_hooks{};

// The end for an editor that does not come back to the platform in time:
// only async-signal-safe calls.  Journal bytes are already written (they go
// to their descriptors directly); they are put on disk and kept, the work
// files and their directory removed, the line settings put back.
[[noreturn]] void hard_end(int sig) {
    if (end_hooks.signal_release) end_hooks.signal_release(work_dir_made ? work_dir : nullptr);
    if (work_dir_made) ::rmdir(work_dir);
    if (termios_saved && raw_applied) ::tcsetattr(0, TCSANOW, &saved_termios);
    ::_exit(128 + sig);
}

void on_terminating_signal(int sig) {
    if (pending_signal == 0) {
        pending_signal = sig;
        if (end_under_way == 0) ::alarm(GRACE_SECONDS);
        return;
    }
    // Asked a second time: no more waiting for the editor.
    if (end_under_way == 0) hard_end(pending_signal);
}

void on_grace_over(int) {
    if (end_under_way == 0 && pending_signal != 0) hard_end(pending_signal);
}

// Ends the editor when a terminating signal has come and no end is under way.
void act_on_signal() {
    if (pending_signal != 0 && end_under_way == 0) emergency_end();
}

void apply_raw_mode() {
    if (!termios_saved) return;
    struct termios raw = saved_termios;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    while (tcsetattr(0, TCSADRAIN, &raw) != 0 && errno == EINTR) {
    }
    raw_applied = true;
}

void restore_line_settings() {
    if (!termios_saved || !raw_applied) return;
    while (tcsetattr(0, TCSADRAIN, &saved_termios) != 0 && errno == EINTR) {
    }
    raw_applied = false;
}

// Whether a locale value names the UTF-8 character set.
bool names_utf8(const char* v) {
    for (const char* p = v; *p; ++p) {
        char a = *p;
        if (a != 'U' && a != 'u') continue;
        const char* q = p + 1;
        if ((q[0] == 'T' || q[0] == 't') && (q[1] == 'F' || q[1] == 'f')) {
            q += 2;
            if (*q == '-') ++q;
            if (*q == '8') return true;
        }
    }
    return false;
}

class PosixPlatform final : public Platform {
public:
    void term_write(const char* bytes, std::size_t n) override {
        act_on_signal();
        // One write per flush; a tty may still take it in pieces or be
        // interrupted by a signal, and a lost tail would corrupt the screen.
        while (n > 0) {
            ssize_t k = ::write(1, bytes, n);
            if (k > 0) {
                bytes += k;
                n -= static_cast<std::size_t>(k);
            } else if (k < 0 && errno == EINTR) {
                continue;
            } else {
                break;   // failures of the terminal are not reported
            }
        }
    }

    int console_read_byte() override {
        for (;;) {
            if (pending_signal != 0) return -1;
            unsigned char c;
            ssize_t k = ::read(0, &c, 1);
            if (k == 1) return c;
            if (k < 0 && errno == EINTR) continue;
            return -1;   // end of input, hang-up or a read error
        }
    }

    bool console_byte_waiting() override {
        act_on_signal();
        struct pollfd p;
        p.fd = 0;
        p.events = POLLIN;
        p.revents = 0;
        int r;
        do r = ::poll(&p, 1, 0);
        while (r < 0 && errno == EINTR);
        if (r <= 0) return false;
        if (p.revents & POLLIN) return true;
        // Hung up or closed with nothing left to read: a busy editor asking
        // for typed-ahead keys must still end.
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            if (end_under_way == 0) emergency_end();
        }
        return false;
    }

    const char* get_env(const char* name) override { return std::getenv(name); }

    bool utf8_output() override {
        for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) return names_utf8(v);
        }
        return false;
    }

    bool run_command(const char* line) override;

    [[noreturn]] void exit_process(int status) override {
        std::fflush(nullptr);
        ::_exit(status);
    }
};

bool PosixPlatform::run_command(const char* line) {
    const char* interp = std::getenv("COMSPEC");
    if (!interp || !*interp) interp = std::getenv("SHELL");
    if (!interp || !*interp) interp = "/bin/sh";

    // The child reports a failed exec through this pipe; it closes on a
    // successful exec, so an empty read means the interpreter started.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;

    // The other program gets the terminal as the user had it, and Ctrl-C
    // there must not end the editor.
    restore_line_settings();
    bool had_raw = termios_saved;
    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGXFSZ}) sigaction(s, &dfl, nullptr);
        ::close(report[0]);
        if (line && *line) {
            const char* argv[] = {interp, "-c", line, nullptr};
            ::execvp(interp, const_cast<char* const*>(argv));
        } else {
            const char* argv[] = {interp, nullptr};
            ::execvp(interp, const_cast<char* const*>(argv));
        }
        int e = errno;
        (void)!::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(report[1]);
    bool started = false;
    if (pid > 0) {
        int e;
        ssize_t k;
        do k = ::read(report[0], &e, sizeof e);
        while (k < 0 && errno == EINTR);
        started = (k == 0);
        int st;
        while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(report[0]);

    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (had_raw) apply_raw_mode();
    return started;
}

void remove_tree(const char* path) {
    DIR* d = ::opendir(path);
    if (d) {
        while (struct dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            char child[sizeof work_dir + 256];
            std::snprintf(child, sizeof child, "%s/%s", path, e->d_name);
            struct stat st;
            if (::lstat(child, &st) == 0 && S_ISDIR(st.st_mode))
                remove_tree(child);
            else
                ::unlink(child);
        }
        ::closedir(d);
    }
    ::rmdir(path);
}

// The process number in a work directory's name "lumo-PID-XXXXXX", or 0
// when the name is not of that form.
long work_dir_owner(const char* name) {
    if (std::strncmp(name, "lumo-", 5) != 0) return 0;
    const char* p = name + 5;
    const char* digits = p;
    long pid = 0;
    while (*p >= '0' && *p <= '9' && pid < 100000000) pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '-' || std::strlen(p + 1) != 6) return 0;
    return pid;
}

// Work directories of this user's editors that were killed: their process
// is gone, so nothing can use them any more.  Removed without a word.
void remove_dead_work_dirs(const char* tmp) {
    DIR* d = ::opendir(tmp);
    if (!d) return;
    const uid_t me = ::geteuid();
    while (struct dirent* e = ::readdir(d)) {
        long pid = work_dir_owner(e->d_name);
        if (pid <= 0 || pid == ::getpid()) continue;
        // A process that exists (even another user's) may still own it.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        char path[sizeof work_dir + 256];
        int n = std::snprintf(path, sizeof path, "%s/%s", tmp, e->d_name);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) continue;
        struct stat st;
        if (::lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
        remove_tree(path);
    }
    ::closedir(d);
}

}  // namespace

Platform& posix_platform() {
    static PosixPlatform p;
    return p;
}

void platform_start() {
    if (::isatty(0) && tcgetattr(0, &saved_termios) == 0) {
        termios_saved = true;
        apply_raw_mode();
    }
    // No SA_RESTART: the blocked read must return so that the editor ends.
    struct sigaction sa {};
    sa.sa_handler = on_terminating_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(s, &sa, nullptr);
    sa.sa_handler = on_grace_over;
    sigaction(SIGALRM, &sa, nullptr);
    // A write past the file-size limit fails (EFBIG) like one to a full disk,
    // and the save reports it, instead of the signal killing the editor.
    sa.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &sa, nullptr);
    platform_remove_dead_work_dirs();
}

void platform_restore_terminal() { restore_line_settings(); }

void platform_remove_dead_work_dirs() {
    const char* tmp = std::getenv("TMPDIR");
    remove_dead_work_dirs(tmp && *tmp ? tmp : "/tmp");
}

void platform_end_begins() { end_under_way = 1; }

int emergency_exit_status() { return emergency_status; }

const char* platform_work_dir() {
    if (work_dir_made) return work_dir;
    const char* tmp = std::getenv("TMPDIR");
    if (!tmp || !*tmp) tmp = "/tmp";
    int n = std::snprintf(work_dir, sizeof work_dir, "%s/lumo-%ld-XXXXXX", tmp, static_cast<long>(::getpid()));
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof work_dir) return nullptr;
    if (!::mkdtemp(work_dir)) return nullptr;
    // mkdtemp makes it 0700 already; say so in case the umask is odd.
    ::chmod(work_dir, 0700);
    work_dir_made = true;
    return work_dir;
}

void platform_remove_work_dir() {
    if (!work_dir_made) return;
    remove_tree(work_dir);
    work_dir_made = false;
    work_dir[0] = '\0';
}

void platform_set_end_hooks(const EndHooks& hooks) { end_hooks = hooks; }

[[noreturn]] void emergency_end() {
    if (end_under_way == 0) {
        end_under_way = 1;
        ::alarm(0);
        // A status that says how it ended: the signal's number as a shell
        // would report it, or 1 for end of input and hang-up.
        emergency_status = pending_signal != 0 ? 128 + pending_signal : 1;
        if (end_hooks.release) end_hooks.release();
    } else if (emergency_status == 0) {
        emergency_status = 1;
    }
    platform_remove_work_dir();
    platform_restore_terminal();
    platform().exit_process(emergency_status);
    std::_Exit(emergency_status);   // not reached
}

void reset_platform_state() {
    pending_signal = 0;
    end_under_way = 0;
    emergency_status = 0;
}
