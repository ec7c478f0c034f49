// Case change over an entity: CC, CU and CD read their entity argument.
#include "edit/casechange.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/window.h"
#include "motion/entity.h"
#include "store/text.h"

int16_t case_mode = 0;

namespace {

constexpr int16_t CASE_INVERT = 0;
constexpr int16_t CASE_UPPER = 1;
constexpr int16_t CASE_LOWER = 2;

// Only the ASCII letters have a case here; the accented bytes keep theirs.
int changed(int c) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    if (lower && case_mode != CASE_LOWER) return c - ('a' - 'A');
    if (upper && case_mode != CASE_UPPER) return c + ('a' - 'A');
    return c;
}

void change_case_by(int16_t mode) {
    case_mode = mode;
    if (!parse_entity_argument() || failure_flag) return;
    change_case();
}

}  // namespace

void change_case() {
    // Changed in place, run by run: a case change moves no text.
    map_runs(*current_buffer, entity_range.start, entity_range.end, [](unsigned char* run, int32_t n) {
        for (int32_t i = 0; i < n; ++i) run[i] = static_cast<unsigned char>(changed(run[i]));
    });

    const int32_t above = entity_range.start_line - cursor_line;
    const int32_t below = entity_range.end_line - cursor_line;
    if (above < 0) {
        redraw_lines(static_cast<int16_t>(above > window_top ? above : window_top), 0);
    } else if (below > 0) {
        redraw_lines(0, static_cast<int16_t>(below < window_bottom ? below : window_bottom));
    } else {
        redraw_lines(0, 0);
    }
    mark_modified();
}

void cmd_CC() { change_case_by(CASE_INVERT); }
void cmd_CD() { change_case_by(CASE_LOWER); }
void cmd_CU() { change_case_by(CASE_UPPER); }

void reset_casechange_state() { case_mode = 0; }
