// The two normal ways out of the editor, and the yes/no question.
#include "control/quit.h"
#include "control/buffers.h"
#include "control/control.h"
#include "display/layout.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "files/journal.h"
#include "files/loadsave.h"
#include "keys/keyboard.h"

namespace {

constexpr const char* UNSAVED_QUESTION = "Unsaved data in buffers. Quit? <Y/N>: ";

bool is_answer(const KeyCode& k) {
    if (k.function_key_flag) return false;
    return k.code == 'Y' || k.code == 'y' || k.code == 'N' || k.code == 'n';
}

bool any_main_modified() {
    for (int16_t m : modified)
        if (m) return true;
    return false;
}

// Replayed keys belong to the interrupted session; ending here would cut
// the recovery short.
bool replaying() { return journals[current_main].replay_count != 0; }

// Ends the editor unless a main buffer holds changes and the user says no.
void end_unless_refused() {
    running = 0;
    if (any_main_modified()) {
        running = 1;
        if (ask_yes_no(UNSAVED_QUESTION)) running = 0;
    }
}

// While replaying, the question is asked and its answer read from the
// journal as it was read live, but the editor does not end in the middle
// of a recovery.
void end_unless_refused_or_replaying() {
    end_unless_refused();
    if (replaying()) running = 1;
}

}  // namespace

int ask_yes_no(const char* prompt) {
    PromptHoldsCursor asking;
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, screen_layout.message_row, 1, ATTR_BOLD);
    put_screen_string(prompt);
    erase_row_end();
    message_shown = 0;
    KeyCode key = get_key();
    while (!is_answer(key)) {
        term_put_byte(7);
        key = get_key();
    }
    put_screen_char(key.code);
    restore_write_state(row, column, attr);
    term_flush();
    message_shown = 1;
    return key.code == 'Y' || key.code == 'y';
}

void cmd_X() {
    const char* name = file_bindings[current_main].output_name;
    if (name == nullptr || name[0] == '\0') {
        show_error("No file to save");
        return;
    }
    save_file(name);
    if (error_flag) return;
    clear_modified();
    end_unless_refused_or_replaying();
}

void cmd_Q() { end_unless_refused_or_replaying(); }
