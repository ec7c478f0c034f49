// Help screens.
#include "display/help.h"

void cmd_H() {}
