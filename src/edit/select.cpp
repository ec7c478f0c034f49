// Select, cut and paste.  EAP and GAP read their entity argument.
#include "edit/select.h"
#include "command/executor.h"
#include "motion/entity.h"

void cmd_EAP() {
    if (!parse_entity_argument() || failure_flag) return;
}

void cmd_GAP() {
    if (!parse_entity_argument() || failure_flag) return;
}

void cmd_SEL() {}
