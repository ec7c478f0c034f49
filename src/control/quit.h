// Quitting and exiting, and the yes/no question.
#pragma once

int ask_yes_no(const char* prompt);
void cmd_X();
void cmd_Q();
