// Ruler, margins and tab stops.
#pragma once
#include <cstdint>
#include "store/chars.h"

extern int16_t left_margin;
extern int16_t wrap_column;
extern int16_t right_margin;   // 1: none
extern int16_t indent_column;
extern int16_t auto_indent;
extern int16_t justify;
// Index 1..LAST_COLUMN.
extern int16_t tab_stops[LAST_COLUMN + 1];

void set_default_tab_stops();
void draw_ruler();
void read_ruler_file(int digit);
void write_ruler_file(int digit);
void cmd_RL();

void reset_ruler_state();
