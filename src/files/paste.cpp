#include "files/paste.h"
#include <cstdlib>

void cmd_PL() {}
void cmd_PR() {}
void cmd_PS() {}
void cmd_FX() {}
