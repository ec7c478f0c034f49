// The terminal output driver: the terminal channel (control sequences in a
// 1023-byte buffer) and the direct channel (runs of characters with
// attributes written into the screen without moving the terminal's cursor).
#pragma once
#include <cstdint>
#include "store/chars.h"

constexpr int16_t ATTR_BOLD = 1;
constexpr int16_t ATTR_BLINK = 2;
constexpr int16_t ATTR_UNDERLINE = 4;
constexpr int16_t ATTR_REVERSE = 8;

constexpr int SCREEN_ROWS = 24;
constexpr int MAX_COLUMNS = LAST_COLUMN;
constexpr int TERM_OUT_SIZE = 1023;

extern char term_out[TERM_OUT_SIZE + 1];
extern int16_t term_out_count;
extern int16_t term_row, term_column;
extern int16_t region_top, region_bottom;
extern int16_t screen_width;

// A line's display column: it may run far past the screen, as far as a
// line is long.
using Column = int32_t;

extern int16_t write_row;
extern Column write_column;
extern int16_t write_attr;

struct ScreenRun {
    int16_t row = 0;
    int16_t start_column = 0;
    int16_t next_column = 0;
    int16_t count = 0;
    unsigned char chars[MAX_COLUMNS] = {};
    unsigned char attrs[MAX_COLUMNS] = {};
};
extern ScreenRun screen_run;
extern unsigned char attr_table[16];
// Index 1..24: the highest column holding a visible character, 0 for none.
extern int16_t row_extent[SCREEN_ROWS + 1];

void term_put_byte(int b);
void term_put_string(const char* s);
void term_put_number(int16_t n);
void term_flush();
void term_set_cursor(int16_t row, int16_t column);
void term_move_cursor(int16_t row, Column column);
void term_set_region(int16_t top, int16_t bottom);
void term_index(int16_t n);
void term_reverse_index(int16_t n);
void term_erase_screen();
void term_set_rendition(int16_t a);
void term_setup();
void term_restore();
void term_wide_mode();
void term_narrow_mode();
void screen_reset();

void set_write_position(int16_t row, Column column);
void set_write_attr(int16_t a);
// attr_out may be nullptr: then write_attr is left alone.
void save_write_state(int16_t* row_out, Column* column_out, int16_t* attr_out,
                      int16_t row, Column column, int16_t attr);
void restore_write_state(int16_t row, Column column, int16_t attr);
void put_screen_char(int c);
void put_screen_string(const char* s);
void erase_row_end();

// Before a keyboard read: the terminal's cursor to row and column, and
// everything pending out.  show_cursor_and_flush (display/window.h) says
// where the editor's cursor is.
void term_show_cursor_at(int16_t row, Column column);

// Held while a prompt, the ruler editor or the help reads keys on a row of
// its own: the terminal's cursor then waits at the write position, where the
// answer is echoed, instead of at the text's cursor.
extern int16_t prompts_open;
class PromptHoldsCursor {
public:
    PromptHoldsCursor() { ++prompts_open; }
    ~PromptHoldsCursor() { release(); }
    PromptHoldsCursor(const PromptHoldsCursor&) = delete;
    PromptHoldsCursor& operator=(const PromptHoldsCursor&) = delete;
    // For a key read after the prompt has closed.
    void release() {
        if (held) --prompts_open;
        held = false;
    }

private:
    bool held = true;
};

void reset_terminal_state();
