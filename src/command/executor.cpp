#include "command/executor.h"
#include <cstring>
#include "command/tables.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/window.h"
#include "files/journal.h"
#include "motion/entity.h"
#include "store/text.h"

int16_t command_count = 1;
int16_t command_direction = 1;
int16_t current_direction = 1;
unsigned char last_char{};
char string_argument[129]{};
int16_t string_argument_length{};
int16_t failure_flag{};
int16_t undo_kind{};
int16_t previous_undo_kind{};
int32_t move_distance_chars{};
int32_t move_distance_lines{};

namespace {

// Set by read_number when the string ended inside the number, so that the
// element is not reported a second time for the digit it ends on.
bool number_ran_out = false;

int next_com_char() { return get_next_char(com()); }

void syntax_error() { show_error("Command syntax error"); }

// The count after a sign of an entity move, and the move itself; c is the
// character after the element's own sign and count.
void entity_move(int c) {
    if (c == '+' || c == '-') {
        command_direction = c == '+' ? 1 : -1;
        if (com_exhausted()) {
            syntax_error();
            failure_flag = FAILING;
            return;
        }
        c = next_com_char();
    }
    if (c >= '0' && c <= '9') {
        last_char = static_cast<unsigned char>(c);
        int16_t n = read_number();
        if (number_ran_out) return;
        command_count = static_cast<int16_t>(n * command_count);
        c = last_char;
    }
    if (c != '@') {
        syntax_error();
        return;
    }
    entity_count = command_count;
    entity_direction = command_direction;
    parse_entity_name();
    if (failure_flag) return;
    undo_kind = 1;
    int32_t chars = entity_range.end - entity_range.start;
    int32_t lines = entity_range.end_line - entity_range.start_line;
    if (entity_direction == 1) {
        move_distance_chars = chars;
        move_distance_lines = lines;
    } else {
        move_distance_chars = -chars;
        move_distance_lines = -lines;
    }
    show_move();
    if (error_flag) undo_kind = 0;
}

// A group: its elements count times, or until an error or skipping ends it
// when the count is 0.
void run_group(int16_t n) {
    TextPos p = com().pos;
    // A group reached while skipping stays skipped: an else inside it must
    // not start running commands the enclosing string has given up on.
    int16_t resume = failure_flag ? FAILING : NOT_FAILING;
    for (;;) {
        execute_commands(p, resume);
        if (error_flag) return;
        if (n != 0) {
            n = static_cast<int16_t>(n - 1);
            if (n == 0) return;
        }
        if (failure_flag) return;
    }
}

// Runs the group that must follow a conditional; false when there is none.
bool conditional_group(int16_t resume) {
    if (com_exhausted() || next_com_char() != '(') {
        syntax_error();
        return false;
    }
    execute_commands(com().pos, resume);
    return true;
}

void conditional() {
    int16_t saved = failure_flag;
    int c = com_exhausted() ? 0 : next_com_char();
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c == 'C') {
        failure_flag = modified[current_main] ? saved : FAILING;
    } else if (c == 'E') {
        if (!conditional_group(saved)) {
            failure_flag = saved;
            return;
        }
        failure_flag = error_flag ? saved : FAILING;
        error_flag = 0;
    } else {
        syntax_error();
        failure_flag = saved;
        return;
    }
    if (!error_flag) conditional_group(saved);
    failure_flag = saved;
}

}  // namespace

bool com_exhausted() { return com().pos > com().length; }

void execute_commands(TextPos start, int16_t resume) {
    seek(com(), start);
    for (;;) {
        if (com_exhausted()) return;
        // Ctrl-C stops the whole string, however deep in groups.
        if (command_interrupted()) {
            error_flag = 1;
            failure_flag = FAILING;
            return;
        }
        page_read_counter = 0;
        command_direction = current_direction;
        command_count = 1;
        number_ran_out = false;
        int c = next_com_char();
        if (c == '+' || c == '-') {
            command_direction = c == '+' ? 1 : -1;
            if (com_exhausted()) {
                syntax_error();
                failure_flag = FAILING;
                return;
            }
            c = next_com_char();
        }
        if (c >= '0' && c <= '9') {
            last_char = static_cast<unsigned char>(c);
            command_count = read_number();
            c = last_char;
        }
        if (number_ran_out) {
            // Already reported: the string ended inside the count.
        } else if (c == ':') {
            execute_command();
        } else if (c == '+' || c == '-' || c == '@') {
            entity_move(c);
        } else if (c == '.') {
        } else if (c == '(') {
            run_group(command_count);
        } else if (c == ')') {
            return;
        } else if (c == '^') {
            conditional();
        } else if (c == '|') {
            failure_flag = failure_flag ? resume : FAILING;
        } else if (c == 'A' || c == 'B' || c == 'F' || c == 'G') {
            show_error("Contents of this key not commands, possible learned input");
            return;
        } else {
            syntax_error();
        }
        if (error_flag) {
            resume = FAILING;
            failure_flag = FAILING;
        }
    }
}

void execute_command() {
    char name[9] = {};
    int n = 0;
    for (;;) {
        if (com_exhausted() || n == 8) {
            show_error("Unknown command");
            return;
        }
        int c = next_com_char();
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        last_char = static_cast<unsigned char>(c);
        // A NUL can name no command; keep it out of the C string compare.
        name[n++] = c ? static_cast<char>(c) : '\x7f';
        int row = find_command(name);
        if (row >= 0) {
            const CommandEntry& e = command_table[row];
            previous_undo_kind = undo_kind;
            undo_kind = e.undo_kind;
            if (!failure_flag || !e.skip_when_failing) e.handler();
            if (error_flag) undo_kind = 0;
            return;
        }
    }
}

int16_t read_number() {
    int16_t value = static_cast<int16_t>(last_char - '0');
    for (;;) {
        if (com_exhausted()) {
            syntax_error();
            number_ran_out = true;
            return value;
        }
        int c = next_com_char();
        last_char = static_cast<unsigned char>(c);
        if (c < '0' || c > '9') return value;
        value = static_cast<int16_t>(value * 10 + (c - '0'));
    }
}

int read_string_argument() {
    string_argument_length = 0;
    string_argument[0] = 0;
    if (com_exhausted()) {
        show_error("Missing delimiter");
        return 0;
    }
    int d = next_com_char();
    for (;;) {
        if (com_exhausted()) {
            show_error("Missing delimiter");
            return 0;
        }
        int c = next_com_char();
        if (c == d) break;
        if (string_argument_length == STRING_ARGUMENT_MAX) {
            // The 129th character has been read: refused, and what was
            // taken stays a terminated string.
            show_error("Too long command argument");
            return 0;
        }
        string_argument[string_argument_length++] = static_cast<char>(c);
        string_argument[string_argument_length] = 0;
    }
    return 1;
}

void set_range_at_cursor() {
    entity_range.start = entity_range.end = cursor;
    entity_range.start_line = entity_range.end_line = cursor_line;
    entity_count = 1;
    entity_direction = 1;
    seek(*current_buffer, cursor);
}

void reset_executor_state() {
    command_count = 1;
    command_direction = 1;
    current_direction = 1;
    last_char = 0;
    std::memset(string_argument, 0, sizeof string_argument);
    string_argument_length = 0;
    failure_flag = 0;
    undo_kind = 0;
    previous_undo_kind = 0;
    move_distance_chars = 0;
    move_distance_lines = 0;
    number_ran_out = false;
}
