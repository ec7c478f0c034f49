// Puts every global of the editor back as it was before start-up, so that
// each test starts from a clean editor.
#include "command/executor.h"
#include "control/buffers.h"
#include "control/control.h"
#include "control/mainloop.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/casechange.h"
#include "edit/fill.h"
#include "edit/learn.h"
#include "edit/typing.h"
#include "files/journal.h"
#include "files/loadsave.h"
#include "keys/keyboard.h"
#include "keys/keytable.h"
#include "motion/entity.h"
#include "store/buffer.h"
#include "store/pad.h"

void reset_editor_state() {
    reset_journal_state();
    reset_store_state();
    reset_pad_state();
    reset_terminal_state();
    reset_window_state();
    reset_status_state();
    reset_ruler_state();
    reset_keyboard_state();
    reset_keytable_state();
    reset_learn_state();
    reset_executor_state();
    reset_entity_state();
    reset_typing_state();
    reset_casechange_state();
    reset_fill_state();
    reset_loadsave_state();
    reset_control_state();
    reset_mainloop_state();
    reset_buffers_state();
    connect_layers();
}
