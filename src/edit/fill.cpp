#include "edit/fill.h"
#include <cstdlib>

void fill_range() {}
void cmd_CL() {}
void cmd_TAD() {}
void cmd_TF() {}
