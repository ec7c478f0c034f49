/*
 * Passes terminal bytes to libvterm and answers questions about the resulting cells, with rows and
 * columns counted from 1 where the library counts from 0. feed first scans the bytes for
 * column-mode requests, then hands them on, converted when they are Latin-1. row, text and dump
 * are all built on cell.
 */
#include "support/screen.h"
#include <cstdio>
#include <vterm.h>

Screen::Screen(int rows, int cols, bool utf8) : rows_(rows), cols_(cols), utf8_(utf8) {
    vt_ = vterm_new(rows, cols);
    // Always UTF-8 inside: Latin-1 input is converted in feed(), because the
    // emulator's 8-bit mode drops the high bit of such bytes.
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // The library keeps the pointer to this table, so it must outlive the constructor. Screens
    // share it, and the user pointer tells on_bell which one rang.
    static VTermScreenCallbacks callbacks{};
    callbacks.bell = &Screen::on_bell;
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vt_); }

int Screen::on_bell(void* user) {
    ++static_cast<Screen*>(user)->bells_;
    return 1;
}

// A request can be cut between feeds: "\x1b[?" is kept in pending_ as shorter than the five bytes
// of a request, and a following "3h" completes it. Of several requests in one feed the last
// decides.
void Screen::watch_column_mode(const std::string& bytes) {
    static const std::string wide = "\x1b[?3h", narrow = "\x1b[?3l";
    std::string s = pending_ + bytes;
    std::size_t scanned = 0;
    for (std::size_t i = s.find('\x1b'); i != std::string::npos; i = s.find('\x1b', i + 1)) {
        if (s.compare(i, wide.size(), wide) == 0) wide_ = true;
        if (s.compare(i, narrow.size(), narrow) == 0) wide_ = false;
        scanned = i;
    }
    // Keep a possibly cut request for the next feed.
    pending_.clear();
    if (!s.empty() && s.size() - scanned < wide.size() && s[scanned] == '\x1b')
        pending_ = s.substr(scanned);
}

void Screen::feed(const std::string& bytes) {
    watch_column_mode(bytes);
    if (utf8_) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        return;
    }
    std::string converted;
    converted.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // Two-byte UTF-8 for Latin-1 characters: 0xE9 becomes 0xC3 0xA9.
        if (c >= 0xA0) {
            converted += static_cast<char>(0xC0 | (c >> 6));
            converted += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            converted += static_cast<char>(c);
        }
    }
    vterm_input_write(vt_, converted.data(), converted.size());
}

Screen::Cell Screen::cell(int r, int c) const {
    Cell out;
    // Positions off the screen give an empty cell, so text reads them as blanks.
    if (r < 1 || r > rows_ || c < 1 || c > cols_) return out;
    VTermScreenCell vc;
    VTermPos pos{r - 1, c - 1};
    if (!vterm_screen_get_cell(screen_, pos, &vc)) return out;
    // The library marks the second column of a double-width character with -1; it counts as empty
    // here.
    out.ch = vc.chars[0] == static_cast<uint32_t>(-1) ? 0 : vc.chars[0];
    out.bold = vc.attrs.bold;
    out.underline = vc.attrs.underline != 0;
    out.blink = vc.attrs.blink;
    out.reverse = vc.attrs.reverse;
    return out;
}

std::string Screen::text(int r, int c1, int c2) const {
    std::string s;
    for (int c = c1; c <= c2; ++c) {
        uint32_t ch = cell(r, c).ch;
        if (ch == 0) s += ' ';
        else if (ch > 255) s += '?';
        else s += static_cast<char>(ch);
    }
    return s;
}

std::string Screen::row(int r) const {
    std::string s = text(r, 1, cols_);
    std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

int Screen::cursor_row() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p.row + 1;
}

int Screen::cursor_col() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p.col + 1;
}

std::string Screen::dump() const {
    std::string s;
    char num[16];
    for (int r = 1; r <= rows_; ++r) {
        std::snprintf(num, sizeof num, "%2d|", r);
        s += num;
        s += row(r);
        s += '\n';
    }
    return s;
}
