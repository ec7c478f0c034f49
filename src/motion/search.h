// Search: the entities F and N, and REP.
#pragma once
#include <cstdint>

// Case folding of the search: a to z and the Latin-1 letters 224..254 fold up
// to A to Z and 192..222; fold_lower is the reverse.  Other bytes stay.
int fold_upper(int c);
int fold_lower(int c);

// One search for the search string (text slot 0) in the entity direction,
// from the range end (forward) or range start (reverse).  Found: the range
// end (forward) or start (reverse) is the first character of the occurrence,
// with its line number.  include_cursor 1 also accepts an occurrence that
// begins at the starting position.  An empty search string does nothing.
void search_step(int include_cursor);

void ent_F();
void ent_N();
void cmd_REP();

// Stores string_argument, every byte of it (it may hold NULs), in a text slot.
void store_argument_in_slot(int slot);

// The range over the n characters at the cursor (not past the end of the
// buffer), with its line numbers: the text a search has just found.
void select_found_text(int32_t n);
