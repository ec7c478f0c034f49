// Case change over an entity: CC, CU and CD read their entity argument.
#include "edit/casechange.h"
#include "command/executor.h"
#include "motion/entity.h"

void cmd_CC() {
    if (!parse_entity_argument() || failure_flag) return;
}

void cmd_CD() {
    if (!parse_entity_argument() || failure_flag) return;
}

void cmd_CU() {
    if (!parse_entity_argument() || failure_flag) return;
}
