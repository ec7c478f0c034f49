// The key commands: K binds a key to a string, LK to the current buffer's
// text, SK shows a key's definition in the text; LNL starts learning the
// keys typed into a key and LNE replays what was learned.  The key reader
// does the recording and the replaying itself (learn.cpp).
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/window.h"
#include "edit/learn.h"
#include "edit/slots.h"
#include "keys/keytable.h"
#include "store/pad.h"
#include "store/text.h"

namespace {

// A command whose key specifier was read goes on only when the executor is
// not skipping and nothing has gone wrong.
bool may_go_on() { return !failure_flag && !error_flag; }

// read_key_specifier has refused numbers beyond their table, so every key
// it gives has a slot.
PadSlot& slot_of(const KeyCode& k) { return *key_definition_slot(k); }

}  // namespace

void cmd_K() {
    KeyCode k;
    if (!read_key_specifier(k)) return;
    if (com_exhausted()) {
        show_error("Incomplete command");
        return;
    }
    if (!read_string_argument() || failure_flag) return;
    PadSlot& s = slot_of(k);
    clear_slot(s);
    // The string may hold NUL bytes of its own: copied by its length.
    if (string_argument_length > 0)
        insert_chars(pad(), reinterpret_cast<const unsigned char*>(string_argument),
                     string_argument_length);
    s.length = string_argument_length;
}

void cmd_LK() {
    KeyCode k;
    if (!read_key_specifier(k) || !may_go_on()) return;
    PadSlot& s = slot_of(k);
    clear_slot(s);
    TextBuffer& b = *current_buffer;
    const int32_t n = b.length;
    seek(b, 1);
    copy_chars(b, pad(), n);
    s.length = n;
    seek(b, cursor);
}

void cmd_SK() {
    KeyCode k;
    if (!read_key_specifier(k) || !may_go_on()) return;
    insert_pad_text_at_cursor(slot_of(k));
}

// The specifier is read before learning is checked, so that a skipped LNL
// or LNE reports nothing and a refused one leaves the string in step.
void cmd_LNL() {
    KeyCode k;
    if (!read_key_specifier(k) || !may_go_on()) return;
    if (learning) {
        show_error("Already learning");
        return;
    }
    learned_key = k;
    clear_slot(slot_of(k));
    learning = 1;
}

void cmd_LNE() {
    KeyCode k;
    if (!read_key_specifier(k) || !may_go_on()) return;
    if (learning) {
        show_error("Already learning");
        return;
    }
    // A replay that starts a replay (its own key, or through a key bound to
    // LNE, even as its last key) could never end: the keyboard is not read
    // while keys are replayed.
    if (executing || key_from_replay) {
        show_error("Already executing");
        return;
    }
    replayed_key = k;
    replay_offset = 0;
    replays_to_do = command_count;
    const PadSlot& s = slot_of(k);
    if (s.start == 0 || s.length == 0) {
        show_message("Execute string empty");
        return;
    }
    executing = 1;
}
