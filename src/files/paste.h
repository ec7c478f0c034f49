// Paste files, print and command files.
#pragma once

void cmd_PL();
void cmd_PR();
void cmd_PS();
void cmd_FX();
