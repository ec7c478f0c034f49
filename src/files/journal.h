// The keystroke journal of each main buffer, and recovery from it.
#pragma once
#include <cstdint>
#include <cstdio>

struct JournalState {
    int journal_fd = -1;        // the open journal, or -1
    char journal_name[256] = {};
    int32_t replay_count = 0;
};
extern JournalState journals[4];
extern int16_t flush_counter;

// The message the last open_journal showed, or nullptr: FE shows it again
// after its status redraw has cleared the message line.
extern const char* journal_message;

void close_journal();
void set_journal_name(const char* file_name);
void open_journal();
// After a save: the journal starts again, empty but for the bytes of a
// replay not yet done, which go on being replayed from it.
void restart_journal();
int read_key_byte();
// Closes every open journal; deletes their files when remove is set.
void close_all_journals(bool remove);
// Hands all journal bytes to the disk (the emergency end).
void sync_all_journals();

void reset_journal_state();
