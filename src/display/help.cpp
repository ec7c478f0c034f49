#include "display/help.h"
#include <cstdlib>

void cmd_H() {}
