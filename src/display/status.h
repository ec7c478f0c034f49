// The status line, mode line, second status line and message line, and the
// two ways every part reports to the user.
#pragma once
#include <cstdint>
#include "display/terminal.h"

struct StatusShown {
    int16_t modified = 0;
    int16_t direction = 0;
    int32_t column = 0;
    int16_t learning = 0;
    int16_t replace = 0;
    int16_t executing = 0;
    int32_t line = 0;
};
extern StatusShown status_shown;
extern int16_t message_shown;
extern int16_t error_flag;

void pad_to_column(int32_t col);
void put_screen_number(int32_t n);
void draw_status();
void update_status();
void draw_other_status();
// The same, showing current_column when the lower window is the current
// buffer's too.
void draw_other_status_with(Column current_column);
void show_error(const char* text);
void show_message(const char* text);
// "Working..." at the start of the message line, cursor put back.
void show_working();

void reset_status_state();
