// Fatal errors: the message on the top line, work files deleted, journals kept.
#pragma once

[[noreturn]] void fatal_error(const char* message);
