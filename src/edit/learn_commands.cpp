// The key commands: K, LK, SK, LNL and LNE.  Each reads its key specifier
// (and K its string) so that a command string stays in step; what they do
// with the key is still to come.
#include "command/executor.h"
#include "edit/learn.h"
#include "display/status.h"
#include "keys/keytable.h"

void cmd_K() {
    KeyCode k;
    if (!read_key_specifier(k)) return;
    if (com_exhausted()) {
        show_error("Incomplete command");
        return;
    }
    if (!read_string_argument() || failure_flag) return;
}

void cmd_LK() {
    KeyCode k;
    if (!read_key_specifier(k)) return;
}

void cmd_LNE() {
    KeyCode k;
    if (!read_key_specifier(k)) return;
}

void cmd_LNL() {
    KeyCode k;
    if (!read_key_specifier(k)) return;
}

void cmd_SK() {
    KeyCode k;
    if (!read_key_specifier(k)) return;
}
