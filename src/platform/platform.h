// The services the editor needs from the machine beneath it: the terminal's
// output stream, the console's input bytes, the environment, a private
// directory for work files, and the ways out of the process.  Everything
// else in the editor reaches the machine only through this interface, so
// tests replace it with a fake that records output and scripts input.
#pragma once
#include <cstddef>

class Platform {
public:
    virtual ~Platform() = default;

    // Terminal output: one call per flush of pending bytes (standard output).
    virtual void term_write(const char* bytes, std::size_t n) = 0;

    // Console input.  read_byte blocks and returns 0..255, or -1 at end of
    // input or hang-up.  byte_waiting never consumes.
    virtual int console_read_byte() = 0;
    virtual bool console_byte_waiting() = 0;

    // Environment variable, or nullptr when unset.  Read afresh every call.
    virtual const char* get_env(const char* name) = 0;

    // True when Latin-1 bytes 161..254 are to be sent UTF-8 encoded.
    virtual bool utf8_output() = 0;

    // Run a command line through the command interpreter (empty line: start
    // it interactively).  Returns false when it could not be started.
    virtual bool run_command(const char* line) = 0;

    // Leave the process.  Does not return.
    [[noreturn]] virtual void exit_process(int status) = 0;
};

// The platform in use.  The real one is installed by main(); tests install
// their own with set_platform.
Platform& platform();
void set_platform(Platform* p);

// The real POSIX platform (terminal in raw mode, signal handling).
Platform& posix_platform();

// Put the terminal in raw mode (when standard input is a terminal), install
// the handlers for SIGHUP, SIGTERM, SIGINT and SIGQUIT, ignore SIGXFSZ, and
// remove the work directories of killed editors.  Called once by main().
void platform_start();
// Put the terminal's line settings back.  Safe to call more than once.
void platform_restore_terminal();

// The private directory of this run for work files, made with mkdtemp under
// TMPDIR (default /tmp) on first use, mode 0700.  Returns nullptr when it
// cannot be made.  The path ends without a "/".
const char* platform_work_dir();
// Remove, under TMPDIR, the work directories of this user's editors that
// are no longer running (named lumo-PID-XXXXXX after their process).
void platform_remove_dead_work_dirs();
// Remove the private directory (and anything left in it).  Safe to call
// when it was never made.
void platform_remove_work_dir();

// The emulated firmware screen write: count characters with their
// firmware attribute bytes at (row, column), leaving the terminal's cursor,
// rendition, modes and region as they were.  cursor_row/cursor_column are
// where the driver believes the terminal's cursor stands, so that a run
// starting there can leave out its position sequence.
void firmware_write_run(int row, int column, int count, const unsigned char* chars,
                        const unsigned char* attrs, int cursor_row, int cursor_column);

// What the ends need from the editor above the platform, registered once at
// start-up.  release: the orderly part of an emergency end (journals put on
// disk, closed and kept; work files deleted).  signal_release: the same from
// inside a signal handler, with async-signal-safe calls only; work_dir is
// the private directory whose work files go, or nullptr when none was made.
struct EndHooks {
    void (*release)() = nullptr;
    void (*signal_release)(const char* work_dir) = nullptr;
};
void platform_set_end_hooks(const EndHooks& hooks);

// The emergency end for end of input, hang-up and the terminating signals:
// journals flushed, closed and kept; work files and their directory removed;
// terminal line settings restored; exit status not 0 (128 + the signal's
// number after a signal, 1 after end of input or hang-up).
[[noreturn]] void emergency_end();

// Marks that the editor has begun to end (normally or fatally), so that a
// signal arriving now does not start an emergency end in the middle of it.
void platform_end_begins();
// The exit status of the emergency end under way, or 0 when there is none.
int emergency_exit_status();
// The signal and end bookkeeping back to its state before start-up.  For
// tests; the terminal settings and the work directory are left alone.
void reset_platform_state();
