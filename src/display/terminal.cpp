#include "display/terminal.h"
#include <cstdlib>

char term_out[TERM_OUT_SIZE + 1]{};
int16_t term_out_count{};
int16_t term_row, term_column;
int16_t region_top, region_bottom;
int16_t screen_width{};
int16_t write_row, write_column;
int16_t write_attr{};
ScreenRun screen_run{};
unsigned char attr_table[16]{};
int16_t row_extent[SCREEN_ROWS + 1]{};
void term_put_byte(int b) {}
void term_put_string(const char* s) {}
void term_put_number(int16_t n) {}
void term_flush() {}
void term_set_cursor(int16_t row, int16_t column) {}
void term_move_cursor(int16_t row, int16_t column) {}
void term_set_region(int16_t top, int16_t bottom) {}
void term_index(int16_t n) {}
void term_reverse_index(int16_t n) {}
void term_erase_screen() {}
void term_set_rendition(int16_t a) {}
void term_setup() {}
void term_restore() {}
void term_wide_mode() {}
void term_narrow_mode() {}
void screen_reset() {}
void set_write_position(int16_t row, int16_t column) {}
void set_write_attr(int16_t a) {}
void save_write_state(int16_t* row_out, int16_t* column_out, int16_t* attr_out, int16_t row, int16_t column, int16_t attr) {}
void restore_write_state(int16_t row, int16_t column, int16_t attr) {}
void put_screen_char(int c) {}
void put_screen_string(const char* s) {}
void erase_row_end() {}
void show_cursor_and_flush() {}
void reset_terminal_state() {}
