#include "display/status.h"
#include <cstdlib>

StatusShown status_shown{};
int16_t message_shown{};
int16_t error_flag{};
void pad_to_column(int16_t col) {}
void put_screen_number(int32_t n) {}
void draw_status() {}
void update_status() {}
void draw_other_status() {}
void show_error(const char* text) {}
void show_message(const char* text) {}
void show_working() {}
void reset_status_state() {}
