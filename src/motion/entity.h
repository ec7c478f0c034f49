// Entities and movement: the range an entity covers from the cursor.
#pragma once
#include <cstdint>
#include "display/terminal.h"
#include "store/buffer.h"

struct EntityRange {
    TextPos start = 0;
    TextPos end = 0;
    int32_t start_line = 0;
    int32_t end_line = 0;
};
extern EntityRange entity_range;
extern int16_t entity_count;
extern int16_t entity_direction;
extern int16_t last_entity_kind;
extern int16_t previous_entity_kind;
extern Column goal_column;
extern Column last_vertical_column;
extern int32_t last_vertical_line;

// Entity kinds, which choose the delete slot.
constexpr int16_t KIND_CHARACTER = 0;  // C
constexpr int16_t KIND_LINE = 1;       // L, EL
constexpr int16_t KIND_SELECT = 2;     // SR
constexpr int16_t KIND_OTHER = 3;      // BB, EB, M, V
constexpr int16_t KIND_WORD = 4;       // W
constexpr int16_t KIND_PARAGRAPH = 5;  // PAR
constexpr int16_t KIND_PAGE = 6;       // PAG
constexpr int16_t KIND_SENTENCE = 7;   // SEN
constexpr int16_t KIND_SEARCH = 8;     // F, N
// The delete slot for an entity kind.
int delete_slot_for_kind(int16_t kind);

int parse_entity_argument();
void parse_entity_name();
void count_lines_forward(TextPos limit);
void count_lines_backward(TextPos limit);
int skip_blanks_forward(int c);
int skip_blanks_backward(int c);

void ent_BB();
void ent_EB();
void ent_EL();
void ent_C();
void ent_L();
void ent_M();
void ent_PAG();
void ent_PAR();
void ent_SEN();
void ent_SR();
void ent_V();
void ent_W();

void reset_entity_state();
