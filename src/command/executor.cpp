#include "command/executor.h"
#include <cstring>
#include "command/answers.h"
#include "command/tables.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/window.h"
#include "files/journal.h"
#include "motion/direction.h"
#include "motion/entity.h"
#include "store/text.h"

int16_t command_count = 1;
int16_t command_direction = FORWARD;
int16_t current_direction = FORWARD;
unsigned char last_char{};
char string_argument[129]{};
int16_t string_argument_length{};
int16_t failure_flag{};
int16_t undo_kind{};
int16_t previous_undo_kind{};
int32_t move_distance_chars{};
int32_t move_distance_lines{};
bool undo_record_stale{};

namespace {

// Set by read_number when the string ended inside the number, so that the
// element is not reported a second time for the digit it ends on.
bool number_ran_out = false;

// Calls of execute_commands now running: groups, conditionals and command
// files each add one.  Input decides how deep they go, and the stack must
// not be what ends it.
int nesting_depth = 0;

struct NestingLevel {
    NestingLevel() { ++nesting_depth; }
    ~NestingLevel() { --nesting_depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

// A count that does not fit its 16 bits is refused rather than wrapped (a
// wrapped count can turn into 0, which repeats without end).  The element
// is still read, skipped.  An earlier error keeps its message.
void count_too_large() {
    if (!error_flag) show_error("Count too large");
    failure_flag = FAILING;
}

int next_com_char() { return get_next_char(com()); }

void syntax_error() { show_error("Command syntax error"); }

// The count after a sign of an entity move, and the move itself; c is the
// character after the element's own sign and count.
void entity_move(int c) {
    int16_t n = 0;
    bool counted = false;
    if (!read_sign_and_count(c, command_direction, n, counted)) {
        failure_flag = FAILING;
        return;
    }
    if (counted) {
        if (number_ran_out) return;
        const int32_t product = int32_t{n} * command_count;
        if (product > INT16_MAX) {
            count_too_large();
            command_count = INT16_MAX;
        } else {
            command_count = static_cast<int16_t>(product);
        }
    }
    if (c != '@') {
        syntax_error();
        return;
    }
    entity_count = command_count;
    entity_direction = command_direction;
    parse_entity_name();
    if (failure_flag) return;
    undo_kind = UNDO_MOVE;
    undo_record_stale = false;
    // The distance the cursor actually went: a move whose range lies on the
    // other side of it (BB forward, EB backward) leaves it where it was.
    const TextPos from = cursor;
    const int32_t from_line = cursor_line;
    show_move();
    move_distance_chars = cursor - from;
    move_distance_lines = cursor_line - from_line;
    if (error_flag) undo_kind = UNDO_NONE;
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
    NestingLevel level;
    seek(com(), start);
    // Past the deepest nesting this call does not go deeper: it reports the
    // error and reads its elements skipped, counting the groups it meets
    // instead of entering them, so that it still ends after its own ")".
    int flat_groups = -1;
    if (nesting_depth > MAX_NESTING) {
        if (!error_flag) show_error("Commands nested too deeply");
        resume = FAILING;
        failure_flag = FAILING;
        flat_groups = 0;
    }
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
        bool counted = false;
        if (!read_sign_and_count(c, command_direction, command_count, counted)) {
            failure_flag = FAILING;
            return;
        }
        if (number_ran_out) {
            // Already reported: the string ended inside the count.
        } else if (flat_groups >= 0 && (c == '(' || c == ')' || c == '^')) {
            if (c == '(') {
                ++flat_groups;
            } else if (c == ')') {
                if (flat_groups == 0) return;
                --flat_groups;
            } else if (!com_exhausted()) {
                next_com_char();   // the conditional's letter; its groups follow
            }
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
            if (error_flag) undo_kind = UNDO_NONE;
            undo_record_stale = false;
            return;
        }
    }
}

bool read_sign_and_count(int& c, int16_t& direction, int16_t& count, bool& counted) {
    if (c == '+' || c == '-') {
        direction = c == '+' ? FORWARD : REVERSE;
        if (com_exhausted()) {
            syntax_error();
            return false;
        }
        c = next_com_char();
    }
    counted = c >= '0' && c <= '9';
    if (counted) {
        last_char = static_cast<unsigned char>(c);
        count = read_number();
        c = last_char;
    }
    return true;
}

int16_t read_number() {
    int32_t value = last_char - '0';
    bool too_large = false;
    for (;;) {
        if (com_exhausted()) {
            syntax_error();
            number_ran_out = true;
            return static_cast<int16_t>(value);
        }
        int c = next_com_char();
        last_char = static_cast<unsigned char>(c);
        if (c < '0' || c > '9') break;
        // The digits are all read, whatever their number, so that the
        // element that follows is found where it is.
        value = value * 10 + (c - '0');
        if (value > INT16_MAX) {
            too_large = true;
            value = INT16_MAX;
        }
    }
    if (too_large) count_too_large();
    return static_cast<int16_t>(value);
}

int read_string_argument() {
    string_argument_length = 0;
    string_argument[0] = 0;
    if (com_exhausted()) {
        show_error("Missing delimiter");
        return 0;
    }
    const TextPos opened = com().pos;
    int d = next_com_char();
    for (;;) {
        if (com_exhausted()) {
            show_error("Missing delimiter");
            return 0;
        }
        const TextPos at = com().pos;
        int c = next_com_char();
        // What the user answered at a prompt is text of the argument, its
        // delimiter included, unless the answer began the argument itself.
        if (c == d && !answer_shields(at, opened)) break;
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
    entity_direction = FORWARD;
    seek(*current_buffer, cursor);
}

void reset_executor_state() {
    command_count = 1;
    command_direction = FORWARD;
    current_direction = FORWARD;
    last_char = 0;
    std::memset(string_argument, 0, sizeof string_argument);
    string_argument_length = 0;
    failure_flag = 0;
    undo_kind = UNDO_NONE;
    previous_undo_kind = UNDO_NONE;
    move_distance_chars = 0;
    move_distance_lines = 0;
    undo_record_stale = false;
    number_ran_out = false;
    nesting_depth = 0;
}
