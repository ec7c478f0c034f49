// Search: the entities F and N, and REP.
#pragma once

void ent_F();
void ent_N();
void cmd_REP();
