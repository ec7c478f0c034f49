#include "edit/fill.h"
#include <cstdlib>

void fill_range(TextPos, TextPos) {}
void cmd_CL() {}
void cmd_TAD() {}
void cmd_TF() {}
