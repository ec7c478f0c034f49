#include "display/window.h"
#include <cstdlib>

int16_t cursor_row{};
int16_t window_top{};
int16_t window_bottom{};
int16_t windows_shown{};
int16_t other_window{};
int16_t display_form(int c, int16_t col, char* out) { return {}; }
int16_t display_width(int c, int16_t col) { return {}; }
void show_char(int c) {}
void redraw_lines(int16_t first, int16_t last) {}
void scroll_window(int16_t n, int16_t first, int16_t last) {}
void show_move() {}
void advance_column(TextPos target) {}
void recompute_column(TextPos target) {}
void draw_other_window() {}
void cmd_RS() {}
void cmd_RF() {}
void cmd_WD() {}
void cmd_WC() {}
void reset_window_state() {}
