// Runs the real editor on a pseudo-terminal: types bytes, waits until its
// output has been quiet for a moment, shows what a person would see through
// the terminal emulator, sends signals and reports how it ended.
#pragma once
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>
#include "support/screen.h"

struct PtyOptions {
    std::vector<std::string> args;   // after the program name
    std::string work_dir;            // its current directory ("" keeps ours)
    bool set_lumo = true;
    std::string lumo;                // value of LUMO when set_lumo
    std::string tmp_dir;             // TMPDIR ("" keeps ours)
    int rows = 24;
    int cols = 80;
    bool utf8 = true;                // a UTF-8 locale, and the screen reads UTF-8
    bool stdin_null = false;         // standard input from /dev/null instead of the terminal
    std::vector<std::pair<std::string, std::string>> env;   // further variables
    long long file_size_limit = -1;  // its file-size limit in bytes (ulimit -f); -1 keeps ours
    std::string binary = LUMO_BINARY;
};

class PtyDriver {
public:
    explicit PtyDriver(PtyOptions options);
    ~PtyDriver();   // a program still running is killed
    PtyDriver(const PtyDriver&) = delete;
    PtyDriver& operator=(const PtyDriver&) = delete;

    // Starts the program; false when the terminal could not be made.
    bool start();
    void type(const std::string& bytes);
    // Reads output until none has come for quiet_ms, the program has ended
    // and said everything, or timeout_ms have passed.  False on the time-out.
    bool settle(int quiet_ms = 60, int timeout_ms = 4000);
    // settle() until the program has read every byte typed and sleeps in a
    // read of its terminal: whatever it was doing (a save's fsync on a
    // loaded machine can outlast any quiet moment) is done.  False on the
    // time-out.
    bool settle_idle(int quiet_ms = 60, int timeout_ms = 10000);
    // settle() until the screen shows text somewhere (or the time-out).
    bool wait_for_text(const std::string& text, int timeout_ms = 4000);

    const Screen& screen() const { return screen_; }
    // Every byte the program wrote to the terminal.
    const std::string& output() const { return output_; }

    void send_signal(int sig);
    // Closes our side of the terminal: the program sees a hang-up.
    void hang_up();
    // Waits for the end: the exit status, 128 + the signal for a program
    // killed by one, or -1 after the time-out (the program is then killed).
    int wait_exit(int timeout_ms = 4000);
    bool running();

    // The terminal's line settings now, and as they were before the start.
    bool line_settings(termios& out) const;
    const termios& initial_line_settings() const { return initial_; }

    pid_t pid() const { return pid_; }

private:
    PtyOptions opt_;
    Screen screen_;
    std::string output_;
    int master_ = -1;
    int slave_ = -1;   // kept open so the settings outlive the program
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    termios initial_{};

    void drain(int wait_ms, bool& got);
    bool reap(bool block);
};
