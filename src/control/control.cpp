// The command line, the settings it fixes, and the order in which the editor
// starts up and ends.
#include "control/control.h"
#include "platform/text_file.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "command/executor.h"
#include "control/buffers.h"
#include "control/fatal.h"
#include "control/mainloop.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "files/journal.h"
#include "files/loadsave.h"
#include "keys/keytable.h"
#include "motion/entity.h"
#include "platform/platform.h"
#include "store/buffer.h"
#include "store/hooks.h"
#include "store/text.h"

int16_t journaling = 1;
int16_t eof_mark = 0;
int16_t backup_copies = 1;
int16_t initial_line = 1;
const char* version_string = VERSION;
int16_t running = 0;
int16_t terminal_ready = 0;

namespace {

// Lines of the start-up command file are taken in pieces of this many.
constexpr int COMMAND_LINE_PIECE = 79;

// A start line: "-" and decimal digits.  Larger values than a 16-bit line
// count can hold are taken as the largest one.
void read_start_line(const char* arg) {
    int32_t value = 0;
    for (const char* p = arg + 1; *p; ++p) {
        if (*p < '0' || *p > '9') fatal_error("Illegal argument");
        value = value * 10 + (*p - '0');
        if (value > INT16_MAX) value = INT16_MAX;
    }
    if (value == 0) fatal_error("Illegal argument");
    initial_line = static_cast<int16_t>(value);
}

// The next line, at most COMMAND_LINE_PIECE characters, without its line
// feed.  Returns the length, or -1 at the end of the file.
int read_piece(TextFileReader& in, char* out) {
    int n = 0;
    for (;;) {
        int c = in.get();
        if (c == EOF) return n > 0 ? n : -1;
        if (c == '\n') return n;
        out[n++] = static_cast<char>(c);
        if (n == COMMAND_LINE_PIECE) {
            // A line of exactly this length ends here, not in an empty
            // piece after it.
            // (A lone CR read here goes back above its follower.)
            int d = in.get();
            if (d != '\n' && d != EOF) in.put_back(d);
            return n;
        }
    }
}

// The terminal given back after a command ended the editor.
void hand_back_terminal() {
    term_erase_screen();
    term_set_cursor(1, 1);
    term_restore();
}

void run_startup_commands() {
    std::FILE* f = std::fopen(locate_editor_file("Lumocom.Txt").c_str(), "rb");
    if (!f) return;
    TextFileReader reader(f);
    char line[COMMAND_LINE_PIECE + 1];
    for (;;) {
        if (error_flag) break;
        int n = read_piece(reader, line);
        if (n < 0 || !running) break;
        clear_buffer(com());
        if (n > 0) insert_chars(com(), reinterpret_cast<const unsigned char*>(line), static_cast<int16_t>(n));
        failure_flag = 0;
        execute_commands(1, NOT_FAILING);
        clear_buffer(com());
    }
    std::fclose(f);
    if (!running) hand_back_terminal();
}

}  // namespace

std::string locate_editor_file(const char* name) {
    const char* prefix = platform().get_env("LUMO");
    return std::string(prefix ? prefix : "") + name;
}

void parse_command_line(int argc, char** argv) {
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (arg[0] == '-') {
            if (arg[1] == 'j' || std::strcmp(arg, "-J") == 0)
                journaling = 0;
            else if (arg[1] == 'e' || std::strcmp(arg, "-E") == 0)
                eof_mark = 1;
            else if (arg[1] == 'b' || std::strcmp(arg, "-B") == 0)
                backup_copies = 0;
            else
                read_start_line(arg);
            continue;
        }
        if (names == 2) fatal_error("Too many file arguments");
        if (names == 0) file_bindings[MAIN1].input_name = arg;
        file_bindings[MAIN1].output_name = arg;
        ++names;
    }
}

void run_editor() {
    use_window(screen_layout.single);

    set_write_attr(0);
    set_write_position(cursor_row, 1);
    put_screen_string("Lumo (Quillwork) Version ");
    put_screen_string(version_string);
    put_screen_string(" (Small memory configuration)");

    cursor_column = 1;
    set_write_position(cursor_row, 1);
    current_buffer = &buffers[MAIN1];
    current_main = 0;

    if (file_bindings[MAIN1].input_name)
        edit_file(file_bindings[MAIN1].input_name);
    else
        set_write_position(cursor_row, 1);

    read_ruler_file(0);
    draw_ruler();
    read_key_file(locate_editor_file("Lumokeys.Txt").c_str());
    redraw_lines(window_top, window_bottom);

    if (initial_line != 1) {
        set_range_at_cursor();
        entity_count = static_cast<int16_t>(initial_line - 1);
        ent_L();
        show_move();
    }

    running = 1;
    run_startup_commands();

    // After a start-up command has ended the editor the terminal is already
    // the user's again: nothing more may be drawn on it.
    if (!running) return;
    // A file refused at loading leaves the buffer without it: the user must
    // see why, rather than the notice; a file left without a journal says
    // so in its place too.
    if (!show_refused_load_again()) show_message(journal_message ? journal_message : NOTICE_LINE);

    while (running) {
        main_iteration();
        if (!running) hand_back_terminal();
    }
}

void release_buffers() {
    for (auto& b : buffers) clear_buffer(b);
    close_all_journals(false);
}

namespace {

void release_in_emergency() {
    sync_all_journals();
    release_buffers();   // work files deleted, journals closed and kept
}

// From a signal handler: only async-signal-safe calls.
void release_from_signal(const char* work_dir) {
    for (auto& j : journals)
        if (j.journal_fd >= 0) ::fsync(j.journal_fd);
    if (work_dir) unlink_work_files_signal_safe(work_dir);
}

}  // namespace

void connect_layers() {
    StoreHooks store;
    store.show_working = show_working;
    store.fatal = fatal_error;
    set_store_hooks(store);
    EndHooks ends;
    ends.release = release_in_emergency;
    ends.signal_release = release_from_signal;
    platform_set_end_hooks(ends);
}

int editor_main(int argc, char** argv) {
    connect_layers();
    parse_command_line(argc, argv);
    version_string = VERSION;

    term_setup();
    screen_reset();
    terminal_ready = 1;

    init_all_buffers();
    for (auto& j : journals) j.journal_fd = -1;
    set_default_tab_stops();
    draw_status();
    draw_ruler();

    run_editor();

    // A normal end leaves no journal: remember which were open, let the
    // buffers go (which closes them), then delete those files.
    platform_end_begins();
    char open_names[4][sizeof journals[0].journal_name];
    bool was_open[4];
    for (int i = 0; i < 4; ++i) {
        was_open[i] = journals[i].journal_fd >= 0;
        std::memcpy(open_names[i], journals[i].journal_name, sizeof open_names[i]);
        open_names[i][sizeof open_names[i] - 1] = '\0';
    }
    release_buffers();
    for (int i = 0; i < 4; ++i)
        if (was_open[i] && open_names[i][0]) ::unlink(open_names[i]);
    close_all_journals(true);

    platform_remove_work_dir();
    platform_restore_terminal();
    return 0;
}

void reset_control_state() {
    journaling = 1;
    eof_mark = 0;
    backup_copies = 1;
    initial_line = 1;
    version_string = VERSION;
    running = 0;
    terminal_ready = 0;
    reset_platform_state();
}
