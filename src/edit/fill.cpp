// Fill, centre and word wrap.  TF and TAD read their entity argument.
#include "edit/fill.h"
#include "command/executor.h"
#include "motion/entity.h"

void fill_range(TextPos, TextPos) {}

void cmd_CL() {}

void cmd_TAD() {
    if (!parse_entity_argument() || failure_flag) return;
}

void cmd_TF() {
    if (!parse_entity_argument() || failure_flag) return;
}
