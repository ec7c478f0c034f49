// Paste files, print and command files: each takes a file name.
#include "files/paste.h"
#include "command/executor.h"

void cmd_PL() {
    if (!read_string_argument() || failure_flag) return;
}

void cmd_PR() {
    if (!read_string_argument() || failure_flag) return;
}

void cmd_PS() {
    if (!read_string_argument() || failure_flag) return;
}

void cmd_FX() {
    if (!read_string_argument() || failure_flag) return;
}
