#include "files/journal.h"
#include <cstdlib>

JournalState journals[4]{};
int16_t flush_counter{};
void close_journal() {}
void set_journal_name(const char* file_name) {}
void open_journal() {}
int read_key_byte() { return {}; }
void close_all_journals(bool remove) {}
void sync_all_journals() {}
void reset_journal_state() {}
