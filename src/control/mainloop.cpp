// The main loop: one key at a time, typed into the text or looked up in the
// key tables, with repeat counts and definitions that compose.
#include "control/mainloop.h"
#include "command/answers.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/layout.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/typing.h"
#include "files/journal.h"
#include "keys/keytable.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

int16_t typed_count{};
// Set to 1 when the definition last appended ends in '.', which is what lets dispatch_key stop
// asking for keys.
int16_t composition_done{};

namespace {

constexpr int16_t MAX_COUNT = 32767;

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_count_start(const KeyCode& k) {
    return k.prefix_flag && !k.function_key_flag && is_digit(k.code);
}

bool is_printable(const KeyCode& k) {
    return !k.prefix_flag && !k.function_key_flag &&
           ((k.code >= 32 && k.code <= 126) || (k.code >= 161 && k.code <= 255));
}

// Every count start in a row, as one count; false when there was none.
bool read_counts(KeyCode& key) {
    // A prefixed digit inside a count is taken by read_count as one more digit, so a second pass
    // happens only when the key typed after Ctrl-U starts a new count.
    bool counted = false;
    while (is_count_start(key)) {
        key = read_count(key);
        counted = true;
    }
    return counted;
}

}  // namespace

void main_iteration() {
    error_flag = 0;

    // Text typed after the select point is shown highlighted, like the
    // rest of the select range.
    TextPos select_point = (current_main >= 0 && current_main < 4) ? tracked_positions[current_main][TRACKED_SELECT] : 0;
    if (select_point != 0) {
        int16_t wanted = select_point <= cursor ? ATTR_REVERSE : 0;
        if (write_attr != wanted) set_write_attr(wanted);
    }

    journal_key_boundary();
    KeyCode key = get_key();
    command_count = 1;
    command_direction = current_direction;
    // typed_count keeps its value from earlier keys, so it counts only when read_counts returns
    // true.
    if (read_counts(key)) command_count = typed_count;

    if (is_printable(key)) {
        for (int16_t i = 0; i < command_count; ++i) type_char(key.code);
        mark_modified();
        return;
    }
    // dispatch_key sets command_count back to 1, so the count survives only as digits in com(),
    // ahead of the key's definition.
    if (command_count > 1) write_count_digits(command_count);
    dispatch_key(key);
}

KeyCode read_count(KeyCode first_digit) {
    PromptHoldsCursor prompt;
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, screen_layout.message_row, 1, ATTR_BOLD);
    erase_row_end();
    put_screen_char(first_digit.code);
    typed_count = static_cast<int16_t>(first_digit.code - '0');

    for (;;) {
        KeyCode key = get_key();
        if (key.function_key_flag) {
            restore_write_state(row, column, attr);
            // The echoed count stays on the message row, marked as a message for the next key to
            // clear.
            message_shown = 1;
            return key;
        }
        if (is_digit(key.code)) {
            int digit = key.code - '0';
            // A count is 16 bits: a digit that would carry it past the
            // largest count is ignored (and not echoed).
            if (typed_count > (MAX_COUNT - digit) / 10) continue;
            // With 3276 typed, a 7 passes, since (32767 - 7) / 10 is 3276, and gives 32767; an 8
            // is dropped, since its limit is 3275.
            put_screen_char(key.code);
            typed_count = static_cast<int16_t>(typed_count * 10 + digit);
        } else if (key.code == DEL) {
            // Column 1 means no digit is left to rub out. Rubbing out every digit leaves a count
            // of 0, with which a printable key types nothing.
            if (write_column != 1) {
                --write_column;
                put_screen_char(' ');
                --write_column;
                typed_count = static_cast<int16_t>(typed_count / 10);
            }
        } else if (key.code == CTRL_U) {
            write_column = 1;
            erase_row_end();
            // read_counts still reports a count after Ctrl-U, so 1 makes the next key act as if
            // none had been typed.
            typed_count = 1;
            restore_write_state(row, column, attr);
            // Released before the wait in get_key, which would otherwise run with the prompt still
            // holding the cursor.
            prompt.release();
            return get_key();
        } else {
            restore_write_state(row, column, attr);
            message_shown = 1;
            return key;
        }
    }
}

// Digits come out lowest first, so 305 is gathered as "503" and then reversed. The do loop gives
// "0" for zero, and negative values are written as zero too.
void write_count_digits(int16_t n) {
    char digits[8];
    int len = 0;
    int value = n < 0 ? 0 : n;
    do {
        digits[len++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char out[8];
    for (int i = 0; i < len; ++i) out[i] = digits[len - 1 - i];
    out[len] = '\0';
    insert_string(com(), out);
}

// Gathers definitions in com(), each with its own count in front, until one is complete or an
// error occurs; only then is the whole string expanded and executed.
void dispatch_key(KeyCode key) {
    composition_done = 0;
    for (;;) {
        command_count = 1;
        command_direction = current_direction;
        if (read_counts(key)) command_count = typed_count;
        if (command_count > 1) write_count_digits(command_count);
        append_key_definition(key);
        if (composition_done == 1 || error_flag) break;
        key = get_key();
    }
    if (!error_flag) expand_command_string(1);
    if (!error_flag) {
        failure_flag = 0;
        execute_commands(1, NOT_FAILING);
    }
    // Cleared after errors as well, so that a half-composed command does not run into the next
    // key's.
    clear_buffer(com());
    forget_answers();
}

void append_key_definition(KeyCode key) {
    KeyCode k = key;
    if (k.prefix_flag && !k.function_key_flag && k.code >= 'a' && k.code <= 'z') k.code -= 'a' - 'A';
    // Ordinary codes from 128 on have no entry: such keys are never programmed.
    PadSlot* slot = key_definition_slot(k);
    if (!slot || slot->start == 0 || slot->length == 0) {
        show_error("Unprogrammed Key");
        return;
    }
    TextBuffer& p = pad();
    // The last character is read first, to learn whether the command is complete: start 40 and
    // length 5 put it at 44. Reading moves the pad's position, hence the second seek before
    // copying.
    seek(p, slot->start + slot->length - 1);
    int last = get_next_char(p);
    seek(p, slot->start);
    copy_chars(p, com(), slot->length);
    composition_done = last == '.' ? 1 : 0;
}

void reset_mainloop_state() {
    typed_count = 0;
    composition_done = 0;
}
