#include "edit/other.h"
#include <cstdlib>

void cmd_CE() {}
void cmd_M() {}
void cmd_OE() {}
void cmd_OL() {}
void cmd_OM() {}
void cmd_SL() {}
void cmd_SYS() {}
void cmd_TI() {}
void cmd_UPD() {}
