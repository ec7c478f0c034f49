// Help screens: the help file shown in the window area, a screen at a time.
#pragma once
#include <cstdint>
#include "keys/keyboard.h"

// The page being shown, counting form feeds passed; 1 at the start.
extern int16_t help_page;

// Blanks the rest of the help area, shows the prompt on row 24 and waits for
// one of the help keys (the others ring the bell); returns it.
KeyCode help_prompt();
// Goes back to the start of the help file and past n - 1 form feeds, so that
// the next character read is the first of page n.
void seek_help_page(int16_t n);

void cmd_H();
