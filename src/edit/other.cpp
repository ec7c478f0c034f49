// Other commands.  OM and OE show a string from the command string; SL, SYS
// read their arguments.
#include "edit/other.h"
#include "command/executor.h"
#include "display/status.h"
#include "motion/entity.h"

void cmd_CE() {}
void cmd_M() {}

void cmd_OE() {
    if (!read_string_argument() || failure_flag) return;
    show_error(string_argument);
}

void cmd_OL() {}

void cmd_OM() {
    if (!read_string_argument() || failure_flag) return;
    show_message(string_argument);
}

void cmd_SL() {
    if (!parse_entity_argument() || failure_flag) return;
}

void cmd_SYS() {
    if (!read_string_argument() || failure_flag) return;
}

void cmd_TI() {}
void cmd_UPD() {}
