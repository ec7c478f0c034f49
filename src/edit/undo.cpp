// Undelete and undo.  None of these commands takes an argument.
#include "edit/undo.h"

void cmd_UC() {}
void cmd_UL() {}
void cmd_UM() {}
void cmd_UPAG() {}
void cmd_UPAR() {}
void cmd_USEN() {}
void cmd_USR() {}
void cmd_UU() {}
void cmd_UW() {}
