// The firmware's direct screen write, emulated on the terminal's byte stream:
// the cursor and rendition are saved around the run (ESC 7 ... ESC 8), so the
// terminal driver's record of cursor, rendition and region stays true.
#include "platform/platform.h"
#include "store/chars.h"

namespace {

// Longest run: position, and per character a full rendition change and a
// two-byte character.
constexpr int RUN_BYTES_MAX = 2 + 12 + LAST_COLUMN * (14 + 2) + 2;

int put_number(char* out, int n) {
    char digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    int len = 0;
    while (k > 0) out[len++] = digits[--k];
    return len;
}

// The firmware attribute byte keeps "off" bits for bold, underline and blink
// and an "on" bit for reverse.
int put_rendition(char* out, unsigned char attr) {
    int len = 0;
    out[len++] = '\x1b';
    out[len++] = '[';
    out[len++] = '0';
    auto add = [&](char p) {
        out[len++] = ';';
        out[len++] = p;
    };
    if (!(attr & 2)) add('1');
    if (!(attr & 8)) add('5');
    if (!(attr & 4)) add('4');
    if (attr & 1) add('7');
    out[len++] = 'm';
    return len;
}

}  // namespace

constexpr unsigned char NORMAL_ATTR_BYTE = 0x0E;

void firmware_write_run(int row, int column, int count, const unsigned char* chars,
                        const unsigned char* attrs, int cursor_row, int cursor_column) {
    if (count <= 0) return;
    if (count > LAST_COLUMN) count = LAST_COLUMN;
    char out[RUN_BYTES_MAX];
    int len = 0;
    out[len++] = '\x1b';
    out[len++] = '7';
    if (row != cursor_row || column != cursor_column) {
        out[len++] = '\x1b';
        out[len++] = '[';
        len += put_number(out + len, row);
        out[len++] = ';';
        len += put_number(out + len, column);
        out[len++] = 'H';
    }
    const bool utf8 = platform().utf8_output();
    // The saved rendition is the driver's normal one.
    unsigned char current = NORMAL_ATTR_BYTE;
    for (int i = 0; i < count; ++i) {
        if (attrs[i] != current) {
            current = attrs[i];
            len += put_rendition(out + len, current);
        }
        unsigned char c = chars[i];
        if (c >= 32 && c <= 126) {
            out[len++] = static_cast<char>(c);
        } else if (c >= 161 && c <= 254) {
            if (utf8) {
                out[len++] = static_cast<char>(0xC0 | (c >> 6));
                out[len++] = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out[len++] = static_cast<char>(c);
            }
        } else {
            // Never let text reach the terminal as a control byte.
            out[len++] = '?';
        }
    }
    out[len++] = '\x1b';
    out[len++] = '8';
    platform().term_write(out, static_cast<std::size_t>(len));
}
