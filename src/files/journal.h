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
// A save of the current buffer to path, in three steps, so that the file
// and its journal agree at every instant.  prepare: the new text is complete
// and synced at a temporary name (or, for a save in place, about to be
// written), and hash is the ContentHash of its bytes on disk; the journal
// that belongs to the new text is made ready beside the old one.  commit:
// the new text is in place under path.  abort: the save failed, the old
// text stands, the old journal stays.  The journal decides itself whether a
// save restarts it (only a save of the file it was typed for does).
void journal_save_prepare(const char* path, uint64_t hash, uint64_t size);
void journal_save_commit();
void journal_save_abort();
int read_key_byte();
// Closes every open journal; deletes their files when remove is set.
void close_all_journals(bool remove);
// Hands all journal bytes to the disk (the emergency end).
void sync_all_journals();

void reset_journal_state();
