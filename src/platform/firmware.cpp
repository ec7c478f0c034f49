#include "platform/platform.h"

void firmware_write_run(int, int, int, const unsigned char*, const unsigned char*, int, int) {}
