// Search: the entities F and N, and REP.  F reads the string to find even
// while skipping, so that the command string stays in step.
#include "motion/search.h"
#include "command/executor.h"

void ent_F() {
    if (!read_string_argument() || failure_flag) return;
}

void ent_N() {}

void cmd_REP() {}
