// Keyboard input: console bytes decoded into keys, the prefix key, the
// status refresh while the user pauses, the clearing of the message line,
// and the hooks for learning and replaying key sequences.
#include "keys/keyboard.h"
#include "display/layout.h"
#include "display/status.h"
#include "display/terminal.h"
#include "edit/learn.h"
#include "files/journal.h"
#include "platform/platform.h"
#include "store/chars.h"

int16_t prefix_flag{};
int16_t function_key_flag{};

namespace {

// Bytes typed ahead that the look for Ctrl-C took from the console while a
// command string ran: they are read, in order, before the console's.
constexpr int AHEAD_SIZE = 4096;
unsigned char ahead[AHEAD_SIZE];
int ahead_first = 0;
int ahead_count = 0;

int platform_byte() {
    int b = platform().console_read_byte();
    // End of input or a hang-up: nobody is left to type, so end the way a
    // fatal error does and keep the journals for the next start.
    if (b < 0) emergency_end();
    return b;
}

}  // namespace

int console_read_byte() {
    if (ahead_count > 0) {
        int b = ahead[ahead_first];
        ahead_first = (ahead_first + 1) % AHEAD_SIZE;
        --ahead_count;
        return b;
    }
    return platform_byte();
}

int console_byte_waiting() { return ahead_count > 0 || platform().console_byte_waiting() ? 1 : 0; }

bool keyboard_interrupt_typed() {
    while (ahead_count < AHEAD_SIZE && platform().console_byte_waiting()) {
        ahead[(ahead_first + ahead_count) % AHEAD_SIZE] = static_cast<unsigned char>(platform_byte());
        ++ahead_count;
    }
    for (int i = 0; i < ahead_count; ++i) {
        if (ahead[(ahead_first + i) % AHEAD_SIZE] != CTRL_C) continue;
        // The Ctrl-C is taken out; what was typed before and after it stays.
        for (int k = i; k + 1 < ahead_count; ++k)
            ahead[(ahead_first + k) % AHEAD_SIZE] = ahead[(ahead_first + k + 1) % AHEAD_SIZE];
        --ahead_count;
        return true;
    }
    return false;
}

namespace {

// Set when the journal being replayed ended inside an escape sequence.
bool sequence_cut = false;

// The next byte of a sequence; a NUL (no key) once the journal has ended
// inside it, so that the bytes typed next start a key of their own.
int sequence_byte() {
    if (sequence_cut) return 0;
    int b = read_sequence_byte();
    if (b < 0) {
        sequence_cut = true;
        return 0;
    }
    return b;
}


// Function key number of the cursor keys, common to the CSI and SS3 forms;
// -1 for any other byte.
int cursor_key(int b) {
    switch (b) {
        case 'A': return KEY_UP;
        case 'B': return KEY_DOWN;
        case 'C': return KEY_RIGHT;
        case 'D': return KEY_LEFT;
        default: return -1;
    }
}

// The byte after a digit must be "~"; the key is fk when it is.
int tilde_then(int fk) { return sequence_byte() == '~' ? fk : -1; }

// The rest of ESC [ ..., byte by byte as needed; -1 as soon as a byte does
// not fit, so that byte is dropped with the rest.
int decode_csi() {
    int b = sequence_byte();
    int fk = cursor_key(b);
    if (fk >= 0) return fk;
    switch (b) {
        case '1':
            switch (sequence_byte()) {
                case '~': return 21;
                case '0': return tilde_then(0);
                case '4': return tilde_then(4);
                case '7': return tilde_then(6);
                case '8': return tilde_then(7);
                case '9': return tilde_then(8);
                default: return -1;
            }
        case '2':
            switch (sequence_byte()) {
                case '~': return 22;
                case '0': return tilde_then(9);
                case '1': return tilde_then(10);
                case '3': return tilde_then(11);
                case '4': return tilde_then(12);
                case '5': return tilde_then(13);
                case '6': return tilde_then(14);
                case '8': return tilde_then(15);
                case '9': return tilde_then(16);
                default: return -1;
            }
        case '3':
            switch (sequence_byte()) {
                case '~': return 23;
                case '1': return tilde_then(17);
                case '2': return tilde_then(18);
                case '3': return tilde_then(19);
                case '4': return tilde_then(20);
                default: return -1;
            }
        case '4': return tilde_then(24);
        case '5': return tilde_then(25);
        case '6': return tilde_then(26);
        default: return -1;
    }
}

int decode_ss3() {
    int b = sequence_byte();
    int fk = cursor_key(b);
    if (fk >= 0) return fk;
    if (b >= 'P' && b <= 'S') return PREFIX_KEY + (b - 'P');
    if (b == 'M') return KEY_KEYPAD_ENTER;
    if (b >= 'l' && b <= 'n') return KEY_KEYPAD_COMMA + (b - 'l');
    if (b >= 'p' && b <= 'y') return KEY_KEYPAD_0 + (b - 'p');
    return -1;
}

// After the prefix key, a letter names the same key in either case (the
// key tables and the key specifier know only the upper-case one), so the
// prefix key and b ends learning into GA066 as the prefix key and B does.
int table_code(const KeyCode& k) {
    if (k.prefix_flag && !k.function_key_flag && k.code >= 'a' && k.code <= 'z')
        return k.code - ('a' - 'A');
    return k.code;
}

bool same_key(const KeyCode& a, const KeyCode& b) {
    return table_code(a) == table_code(b) && (a.prefix_flag != 0) == (b.prefix_flag != 0) &&
           (a.function_key_flag != 0) == (b.function_key_flag != 0);
}

}  // namespace

int16_t read_key() {
    for (;;) {
        error_flag = 0;
        int b = read_key_byte();
        if (b != ESC) return static_cast<int16_t>(b);
        sequence_cut = false;
        b = sequence_byte();
        if (b == ESC) return ESC;
        int fk = -1;
        if (b == '[')
            fk = decode_csi();
        else if (b == 'O')
            fk = decode_ss3();
        if (fk >= 0) return static_cast<int16_t>(FUNCTION_KEY_BASE + fk);
        // A sequence the journal's end cut short is no key, and no error:
        // the user never typed it whole.
        if (sequence_cut) continue;
        show_error("Undefined escape sequence");
    }
}

KeyCode get_key() {
    prefix_flag = 0;
    function_key_flag = 0;
    key_from_replay = 0;
    if (executing) {
        KeyCode k = next_replayed_key();
        if (k.code >= 0) {
            key_from_replay = 1;
            return k;
        }
        // The learned sequence ran out of well-formed records: back to the keyboard.
        prefix_flag = 0;
        function_key_flag = 0;
    }

    if (!console_byte_waiting()) update_status();

    KeyCode k;
    for (;;) {
        int16_t raw = read_key();
        if (raw >= FUNCTION_KEY_BASE) {
            k.function_key_flag = 1;
            k.code = static_cast<int16_t>(raw - FUNCTION_KEY_BASE);
            if (k.code == PREFIX_KEY) {
                // The prefix key is folded into whatever key comes next.
                k.prefix_flag = 1;
                continue;
            }
        } else {
            k.function_key_flag = 0;
            k.code = raw;
        }
        break;
    }

    if (message_shown) {
        int16_t row;
        Column column;
        save_write_state(&row, &column, nullptr, screen_layout.message_row, 1, 0);
        erase_row_end();
        set_write_position(row, column);
        message_shown = 0;
    }

    if (learning) {
        if (same_key(k, learned_key)) {
            // The learned key ends learning and is neither recorded nor acted on.
            learning = 0;
            update_status();
            term_flush();
            return get_key();
        }
        record_learned_key(k);
    }

    prefix_flag = k.prefix_flag;
    function_key_flag = k.function_key_flag;
    return k;
}

void reset_keyboard_state() {
    prefix_flag = 0;
    function_key_flag = 0;
    ahead_first = ahead_count = 0;
    sequence_cut = false;
}
