/*
 * Kills the process, without cleanup, at one chosen phase.
 */
#include "files/save_phase.h"
#include <csignal>
#include <cstdlib>
#include <cstring>

// The variable is read only on the first call; unset, nothing matches.
void save_phase(const char* name) {
    static const char* kill_at = std::getenv("LUMO_TEST_KILL_AT");
    if (kill_at && std::strcmp(kill_at, name) == 0) std::raise(SIGKILL);
}
