// Ruler, margins and tab stops.
#pragma once
#include <cstdint>
#include "control/current_field.h"
#include "store/chars.h"

// Each main buffer keeps its own ruler; the names below are the current one's.
struct RulerValues {
    int16_t left_margin = 1;
    int16_t wrap_column = 1;
    int16_t right_margin = 1;   // 1: none
    int16_t indent_column = 1;
    // The A item sets this together with wrap_column and W clears it, so one column serves both
    // modes.
    int16_t auto_indent = 0;
    // Goes with right_margin: J sets it, R clears it.
    int16_t justify = 0;
    // Index 1..LAST_COLUMN.
    int16_t tab_stops[LAST_COLUMN + 1] = {};
};
RulerValues& current_ruler();

template <auto Member>
using CurrentRulerField = CurrentField<RulerValues, current_ruler, Member>;
inline constexpr CurrentRulerField<&RulerValues::left_margin> left_margin{};
inline constexpr CurrentRulerField<&RulerValues::wrap_column> wrap_column{};
inline constexpr CurrentRulerField<&RulerValues::right_margin> right_margin{};
inline constexpr CurrentRulerField<&RulerValues::indent_column> indent_column{};
inline constexpr CurrentRulerField<&RulerValues::auto_indent> auto_indent{};
inline constexpr CurrentRulerField<&RulerValues::justify> justify{};
inline constexpr CurrentRulerField<&RulerValues::tab_stops> tab_stops{};

// Changes the current ruler's stops alone, to columns 1, 9, 17 and so on.
void set_default_tab_stops();
void draw_ruler();
// If the file cannot be opened, the ruler stays as it was; otherwise stops and margins are cleared
// before the items are read.
void read_ruler_file(int digit);
void write_ruler_file(int digit);
void cmd_RL();

void reset_ruler_state();
