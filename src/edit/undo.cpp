#include "edit/undo.h"
#include <cstdlib>

void cmd_UC() {}
void cmd_UL() {}
void cmd_UM() {}
void cmd_UPAG() {}
void cmd_UPAR() {}
void cmd_USEN() {}
void cmd_USR() {}
void cmd_UU() {}
void cmd_UW() {}
