// Substitute.  SUB reads /old/new/: the delimiter that closes the first
// string also opens the second.
#include "edit/substitute.h"
#include "command/executor.h"
#include "store/text.h"

void cmd_SUB() {
    if (!read_string_argument()) return;
    seek(com(), com().pos - 1);
    if (!read_string_argument() || failure_flag) return;
}

void cmd_NS() {}
