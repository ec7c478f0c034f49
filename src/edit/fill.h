// Fill, centre and word wrap.
#pragma once
#include "store/buffer.h"

// Fills the text between two positions of the current buffer (TF and word wrap).
void fill_range(TextPos start, TextPos end);

void cmd_CL();
void cmd_TAD();
void cmd_TF();
