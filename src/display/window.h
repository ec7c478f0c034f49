// Windows and screen refresh: the window of the current buffer around a
// fixed cursor row, display forms of characters, the second window.
#pragma once
#include <cstdint>
#include "display/layout.h"
#include "display/terminal.h"
#include "store/buffer.h"
#include "store/text.h"

extern int16_t cursor_row;
extern int16_t window_top;
extern int16_t window_bottom;
extern int16_t windows_shown;
extern int16_t other_window;

// Makes g the geometry of the window being drawn.
void use_window(const WindowGeometry& g);

// Fills out (at least 9 bytes) with the display form of c at column col,
// NUL-terminated; returns its width.
int16_t display_form(int c, Column col, char* out);
int16_t display_width(int c, Column col);
void show_char(int c);
// Shows c where the text's cursor stands, which moves past it.
void show_char_at_cursor(int c);
void redraw_lines(int16_t first, int16_t last);
void scroll_window(int16_t n, int16_t first, int16_t last);
void show_move();
void advance_column(TextPos target);
void recompute_column(TextPos target);
void draw_other_window();
// Scrolls and redraws the window after a change at the cursor: text taken
// out (at the cursor, or before it with the cursor already moved back to
// its start) or put in after it.
void show_removal(const StoreChange& change, bool at_cursor);
void show_insertion(const StoreChange& change);

void cmd_RS();
void cmd_RF();
void cmd_WD();
void cmd_WC();

void reset_window_state();

// Before a keyboard read: the terminal's cursor to the editor's cursor, and
// everything pending out.  The editor's cursor is the text's (cursor_row,
// cursor_column) unless a prompt holds it at the write position.
void show_cursor_and_flush();
