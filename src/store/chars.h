// Characters with a meaning of their own in texts, files and key input, and
// the last column a line is laid out to.  Shared by every layer.
#pragma once
#include <cstdint>

constexpr int LF = 0x0A;      // ends a line in a buffer
constexpr int FF = 0x0C;      // separates pages
constexpr int CR = 0x0D;      // with LF, ends a line in a file on disk
constexpr int CTRL_Z = 0x1A;  // ends a text file on disk
constexpr int ESC = 0x1B;     // starts a key's escape sequence
constexpr int DEL = 0x7F;     // sent by most Backspace keys

// Tab stops, margins and the widest screen stop here.
constexpr int16_t LAST_COLUMN = 132;

constexpr int CTRL_C = 0x03;  // ends a replay of the journal early
constexpr int CTRL_U = 0x15;  // cancels a prompt or a repeat count

// How control characters are shown: codes 0 to 31 by name, and DEL.
inline constexpr const char* CONTROL_NAMES[32] = {
    "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
    "<BS>",  "<HT>",  "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",
    "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
    "<CAN>", "<EM>",  "<SUB>", "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>",
};
inline constexpr const char* DEL_NAME = "<DEL>";

// The name c is shown by, or nullptr for a character with none.
constexpr const char* control_name(int c) {
    return c >= 0 && c < 32 ? CONTROL_NAMES[c] : c == DEL ? DEL_NAME : nullptr;
}
