#include "control/fatal.h"
#include <cstdlib>

[[noreturn]] void fatal_error(const char* message) { std::abort(); }
