#include "platform/platform.h"

namespace {
Platform* current_platform = nullptr;
}

// Without an installed platform the real one serves, so that an early fatal
// error still has somewhere to write.
Platform& platform() { return current_platform ? *current_platform : posix_platform(); }
void set_platform(Platform* p) { current_platform = p; }
