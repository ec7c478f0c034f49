#include "edit/substitute.h"
#include <cstdlib>

void cmd_SUB() {}
void cmd_NS() {}
