// Named moments of a save, where the end-to-end tests kill the editor to
// show that the file and its journal agree at every instant.  When the
// environment variable LUMO_TEST_KILL_AT names a phase, reaching it kills
// the editor with SIGKILL; otherwise a phase costs one comparison.
#pragma once

void save_phase(const char* name);
