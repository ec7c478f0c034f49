// Fatal errors: the message on the top line, work files deleted, journals kept.
#include "control/fatal.h"

#include <cstdlib>

#include "control/control.h"
#include "display/terminal.h"
#include "platform/platform.h"

[[noreturn]] void fatal_error(const char* message) {
    // A failure while the buffers are being released (or while an emergency
    // end is under way) must not start the whole path again.
    static bool in_fatal = false;
    int status = emergency_exit_status();
    if (!in_fatal && status == 0) {
        in_fatal = true;
        platform_end_begins();
        term_set_cursor(1, 1);
        term_put_string("\aFatal Lumo error: ");
        term_put_string(message);
        term_put_string(": Session aborted");
        term_flush();
        release_buffers();
    }
    platform_remove_work_dir();
    platform_restore_terminal();
    platform().exit_process(status);
    std::_Exit(status);   // not reached: the platform leaves the process
}
