// Typing, insert and delete.
#pragma once
#include <cstdint>

extern int16_t replace_mode;

void type_char(int c);
// Does nothing when the cursor column is already at or past target.
void indent_to(int16_t target);
// A blank line leaves wrap_column as it was.
void take_wrap_column();

void cmd_NL();
void cmd_CH();
void cmd_I();
void cmd_TAB();
void cmd_OS();
void cmd_A();
void cmd_B();
void cmd_LS();
void cmd_LD();
void cmd_LI();
void cmd_D();
void cmd_GE();

void reset_typing_state();
