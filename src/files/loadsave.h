// Loading and saving the edited file.
#pragma once
#include <cstdint>
#include <string>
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
std::string backup_name(const std::string& name);

// The largest text a buffer can hold: every position up to length + 1 must
// fit a TextPos.  A file that could be longer is refused ("File too large").
constexpr int64_t MAX_TEXT_LENGTH = INT32_MAX - 1;

// A save's temporary files are named SAVE_TEMP_PREFIX, the saver's process
// number, "-" and six characters.
constexpr const char* SAVE_TEMP_PREFIX = ".lumo-save-";
// Removes from dir the temporary files of saves that this user's editors
// left when they were killed (their process is gone).  Says nothing.
void remove_dead_save_files(const char* dir);

void load_text_file(const char* name);
void edit_file(const char* name);
void write_text_file(TextBuffer& b, const char* name);
void save_file(const char* name);

// When the last load was refused as too large, shows its error again (the
// start-up's notice line would hide it) and returns true.
bool show_refused_load_again();

void cmd_FE();
void cmd_FS();
void cmd_FG();
void cmd_Z();

void reset_loadsave_state();
