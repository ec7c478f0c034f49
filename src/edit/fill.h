// Fill, centre and word wrap.
#pragma once

// Fills the text of the current entity range (word wrap uses it).
void fill_range();

void cmd_CL();
void cmd_TAD();
void cmd_TF();
