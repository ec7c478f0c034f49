#include "control/quit.h"
#include <cstdlib>

int ask_yes_no(const char* prompt) { return {}; }
void cmd_X() {}
void cmd_Q() {}
