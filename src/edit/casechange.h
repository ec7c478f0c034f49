// Case change over an entity.
#pragma once

void cmd_CC();
void cmd_CD();
void cmd_CU();
