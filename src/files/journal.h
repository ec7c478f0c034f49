// The keystroke journal of each main buffer, and recovery from it.
//
// A journal starts with a header that names the file it was typed for (its
// absolute name) and the hash and size of that file's text on disk which
// the keys apply to; then come the key bytes as read.  A NUL, never a key
// byte, starts a record inside the key stream: NUL 'S' the editing state
// (after a save the journal starts again with one), NUL 'I' the point at
// which Ctrl-C stopped a command string.
#pragma once
#include <cstdint>
#include <cstdio>

struct JournalState {
    int journal_fd = -1;        // the open journal, or -1
    char journal_name[256] = {};
    int32_t replay_count = 0;
    char file_name[4096] = {};  // the absolute name of the file it is typed for
    uint64_t text_hash = 0;     // the text on disk its keys apply to
    uint64_t text_size = 0;
};
extern JournalState journals[4];
extern int16_t flush_counter;

// The message the last open_journal showed, or nullptr: FE shows it again
// after its status redraw has cleared the message line.
extern const char* journal_message;

void close_journal();
void set_journal_name(const char* file_name);
// Opens the current buffer's journal after its file was loaded: a journal
// left by an interrupted run is replayed only when it is the user's own,
// private, typed for this very file and text, and no running editor holds
// it; otherwise it is left alone and the user told.
void open_journal();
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
// The next byte of an escape sequence: as read_key_byte, but -1 when the
// journal being replayed ends here, which ends the sequence (the replay is
// then over and the next key comes from the keyboard).
int read_sequence_byte();
// The main loop is about to read a new key: the state record a save left
// pending is written, a journal notice shown, an interrupt forgotten.
void journal_key_boundary();
// Called by the executor before every element: true when Ctrl-C has
// stopped the command string (live: typed; in a replay: recorded here).
// Stays true until the main loop reads its next key.
bool command_interrupted();
// Closes every open journal; deletes their files when remove is set.
void close_all_journals(bool remove);
// Hands all journal bytes to the disk (the emergency end).
void sync_all_journals();
// The ContentHash and size of a file's bytes as they stand on disk (those
// of an empty text when it cannot be read).
void hash_file(const char* path, uint64_t& hash, uint64_t& size);

void reset_journal_state();
