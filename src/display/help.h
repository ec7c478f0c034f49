// Help screens.
#pragma once

void cmd_H();
