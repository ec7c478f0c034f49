#include "display/ruler.h"
#include <cstdlib>

int16_t left_margin{};
int16_t wrap_column{};
int16_t right_margin{};
int16_t indent_column{};
int16_t auto_indent{};
int16_t justify{};
int16_t tab_stops[133]{};
void set_default_tab_stops() {}
void draw_ruler() {}
void read_ruler_file(int digit) {}
void write_ruler_file(int digit) {}
void cmd_RL() {}
void reset_ruler_state() {}
