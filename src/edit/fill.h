// Fill, centre and word wrap.
#pragma once
#include <cstdint>
#include "store/buffer.h"

// Moves the place where justification starts adding spaces from one broken
// line to the next, so that the extra spaces do not pile up on one side.
extern int16_t justify_rotation;

// Fills the text between two positions of the current buffer (TF and word wrap).
void fill_range(TextPos start, TextPos end);

void cmd_CL();
void cmd_TAD();
void cmd_TF();

void reset_fill_state();
