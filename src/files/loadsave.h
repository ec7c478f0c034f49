// Loading and saving the edited file.
#pragma once
#include <cstdint>
#include "store/buffer.h"

struct FileBinding {
    const char* input_name = nullptr;   // absent: nullptr
    const char* output_name = nullptr;
    char name_copy[129] = {};
};
extern FileBinding file_bindings[4];

// The backup name of name (its last component cut at its first "." and
// ".BAK" appended) into out, at most size bytes with the NUL.
void backup_name(const char* name, char* out, int size);

void load_text_file(const char* name);
void edit_file(const char* name);
void write_text_file(TextBuffer& b, const char* name);
void save_file(const char* name);

void cmd_FE();
void cmd_FS();
void cmd_FG();
void cmd_Z();

void reset_loadsave_state();
