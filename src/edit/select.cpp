#include "edit/select.h"
#include <cstdlib>

void cmd_EAP() {}
void cmd_GAP() {}
void cmd_SEL() {}
