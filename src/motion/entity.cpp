#include "motion/entity.h"
#include <cstdlib>

EntityRange entity_range{};
int16_t entity_count{};
int16_t entity_direction{};
int16_t last_entity_kind{};
int16_t previous_entity_kind{};
int16_t goal_column{};
int16_t last_vertical_column{};
int32_t last_vertical_line{};
int delete_slot_for_kind(int16_t kind) { return {}; }
int parse_entity_argument() { return {}; }
void parse_entity_name() {}
void count_lines_forward(TextPos limit) {}
void count_lines_backward(TextPos limit) {}
int skip_blanks_forward(int c) { return {}; }
int skip_blanks_backward(int c) { return {}; }
void ent_BB() {}
void ent_EB() {}
void ent_EL() {}
void ent_C() {}
void ent_L() {}
void ent_M() {}
void ent_PAG() {}
void ent_PAR() {}
void ent_SEN() {}
void ent_SR() {}
void ent_V() {}
void ent_W() {}
void reset_entity_state() {}
