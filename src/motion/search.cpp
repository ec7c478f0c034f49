#include "motion/search.h"
#include <cstdlib>

void ent_F() {}
void ent_N() {}
void cmd_REP() {}
