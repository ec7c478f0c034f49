// Substitute.
#pragma once

void cmd_SUB();
// Takes no argument: the stored search and replacement strings are reused.
void cmd_NS();
