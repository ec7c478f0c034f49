// Where each part of the screen stands: the status, ruler, mode and message
// lines and the text windows, worked out from the screen's height.
#pragma once
#include <cstdint>
#include "display/terminal.h"

// A window's lines are counted from its cursor line: top is the offset of its
// first row (negative), bottom that of its last.
struct WindowGeometry {
    int16_t cursor_row;
    int16_t top;
    int16_t bottom;

    int16_t first_row() const { return static_cast<int16_t>(cursor_row + top); }
    int16_t last_row() const { return static_cast<int16_t>(cursor_row + bottom); }
};

struct WindowLayout {
    int16_t status_row;        // the current buffer's status line
    int16_t ruler_row;
    int16_t first_text_row;
    int16_t last_text_row;
    int16_t other_status_row;  // the lower window's status line, with two windows
    int16_t mode_row;
    int16_t message_row;
    WindowGeometry single;     // one window over all the text rows
    WindowGeometry upper;      // two windows: the current buffer
    WindowGeometry lower;      // two windows: the other buffer
};

// The cursor line stands in the middle of its window, rounded towards the top.
constexpr WindowGeometry geometry_between(int16_t first, int16_t last) {
    const int16_t middle = static_cast<int16_t>((first + last) / 2);
    return {middle, static_cast<int16_t>(first - middle), static_cast<int16_t>(last - middle)};
}

constexpr WindowLayout make_window_layout(int16_t rows) {
    WindowLayout l{};
    l.status_row = 1;
    l.ruler_row = 2;
    l.first_text_row = 3;
    l.mode_row = static_cast<int16_t>(rows - 1);
    l.message_row = rows;
    l.last_text_row = static_cast<int16_t>(rows - 2);
    l.other_status_row = static_cast<int16_t>(rows / 2 + 2);
    l.single = geometry_between(l.first_text_row, l.last_text_row);
    l.upper = geometry_between(l.first_text_row, static_cast<int16_t>(l.other_status_row - 1));
    l.lower = geometry_between(static_cast<int16_t>(l.other_status_row + 1), l.last_text_row);
    return l;
}

// The screen has a fixed height; only its width changes (80 or 132 columns).
inline constexpr WindowLayout screen_layout = make_window_layout(SCREEN_ROWS);
// A 24-row screen keeps the rows the editor has always used.
constexpr WindowLayout LAYOUT_24 = make_window_layout(24);
static_assert(LAYOUT_24.single.cursor_row == 12 && LAYOUT_24.single.top == -9 && LAYOUT_24.single.bottom == 10);
static_assert(LAYOUT_24.upper.cursor_row == 8 && LAYOUT_24.upper.top == -5 && LAYOUT_24.upper.bottom == 5);
static_assert(LAYOUT_24.lower.cursor_row == 18 && LAYOUT_24.lower.top == -3 && LAYOUT_24.lower.bottom == 4);
static_assert(LAYOUT_24.other_status_row == 14 && LAYOUT_24.mode_row == 23 && LAYOUT_24.message_row == 24);
