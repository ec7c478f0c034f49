#include "edit/learn.h"

void cmd_K() {}
void cmd_LK() {}
void cmd_LNE() {}
void cmd_LNL() {}
void cmd_SK() {}
