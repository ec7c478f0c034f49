// Case change over an entity.
#pragma once
#include <cstdint>

// 0 inverts the case of letters, 1 makes them upper case, 2 lower case.
extern int16_t case_mode;

void cmd_CC();
void cmd_CD();
void cmd_CU();
// Changes the letters of the current entity range by case_mode, in place.
void change_case();

void reset_casechange_state();
