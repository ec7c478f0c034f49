#include "edit/casechange.h"
#include <cstdlib>

void cmd_CC() {}
void cmd_CD() {}
void cmd_CU() {}
