#include "files/loadsave.h"
#include <cstdlib>

FileBinding file_bindings[4]{};
void backup_name(const char* name, char* out, int size) {}
void load_text_file(const char* name) {}
void edit_file(const char* name) {}
void write_text_file(TextBuffer& b, const char* name) {}
void save_file(const char* name) {}
void cmd_FE() {}
void cmd_FS() {}
void cmd_FG() {}
void cmd_Z() {}
void reset_loadsave_state() {}
