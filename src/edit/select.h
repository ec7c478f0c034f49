// Select, cut and paste.
#pragma once

void cmd_EAP();
void cmd_GAP();
void cmd_SEL();
