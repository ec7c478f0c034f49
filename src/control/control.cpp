#include "control/control.h"
#include <cstdlib>

int16_t journaling{};
int16_t eof_mark{};
int16_t backup_copies{};
int16_t initial_line{};
const char* version_string = {};
int16_t running{};
int16_t terminal_ready{};
char* locate_editor_file(const char* name, char* out, int size) { return {}; }
void parse_command_line(int argc, char** argv) {}
void run_editor() {}
void release_buffers() {}
int editor_main(int argc, char** argv) { return {}; }
void reset_control_state() {}
