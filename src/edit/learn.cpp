// The key reader's side of learning and replay: the record format of a
// learned sequence, taking keys back out of it, and growing the learned
// slot in PAD as keys are typed.
#include "edit/learn.h"
#include "keys/keytable.h"
#include "store/pad.h"
#include "store/text.h"

int16_t learning{};
int16_t executing{};
KeyCode learned_key{};
KeyCode replayed_key{};
int32_t replay_offset{};
int16_t replays_to_do{};
int16_t key_from_replay{};

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

KeyCode stop_replay() {
    executing = 0;
    KeyCode none;
    none.code = -1;
    return none;
}

}  // namespace

int format_key_record(const KeyCode& k, char* out) {
    static const char kinds[2][2] = {{'A', 'F'}, {'G', 'B'}};
    out[0] = kinds[k.prefix_flag ? 1 : 0][k.function_key_flag ? 1 : 0];
    int c = k.code;
    if (c >= 0x20 && c <= 0x7E && !is_digit(c)) {
        out[1] = static_cast<char>(c);
        out[2] = '\0';
        return 2;
    }
    out[1] = static_cast<char>('0' + c / 100 % 10);
    out[2] = static_cast<char>('0' + c / 10 % 10);
    out[3] = static_cast<char>('0' + c % 10);
    out[4] = '\0';
    return 4;
}

KeyCode next_replayed_key() {
    PadSlot* slot = key_definition_slot(replayed_key);
    // The slot may have been changed by the very keys being replayed; a
    // record cut short or malformed ends the replay rather than reading
    // beyond the slot.
    if (!slot || slot->start == 0 || replay_offset < 0 || replay_offset + 2 > slot->length)
        return stop_replay();

    TextBuffer& p = pad();
    TextPos saved = p.pos;
    seek(p, slot->start + replay_offset);
    KeyCode k;
    int kind = get_next_char(p);
    switch (kind) {
        case 'A': break;
        case 'F': k.function_key_flag = 1; break;
        case 'G': k.prefix_flag = 1; break;
        case 'B': k.prefix_flag = 1; k.function_key_flag = 1; break;
        default: seek(p, saved); return stop_replay();
    }
    int c = get_next_char(p);
    int used = 2;
    if (is_digit(c)) {
        if (replay_offset + 4 > slot->length) { seek(p, saved); return stop_replay(); }
        int c2 = get_next_char(p), c3 = get_next_char(p);
        if (!is_digit(c2) || !is_digit(c3)) { seek(p, saved); return stop_replay(); }
        c = (c - '0') * 100 + (c2 - '0') * 10 + (c3 - '0');
        used = 4;
    }
    seek(p, saved);
    if (c > 255 || (k.function_key_flag && c > 48)) return stop_replay();
    k.code = static_cast<int16_t>(c);

    replay_offset += used;
    if (replay_offset >= slot->length) {
        --replays_to_do;
        if (replays_to_do > 0)
            replay_offset = 0;
        else
            executing = 0;
    }
    prefix_flag = k.prefix_flag;
    function_key_flag = k.function_key_flag;
    return k;
}

void record_learned_key(const KeyCode& k) {
    PadSlot* slot = key_definition_slot(learned_key);
    if (!slot || slot->start == 0) return;
    char rec[5];
    int n = format_key_record(k, rec);
    TextBuffer& p = pad();
    TextPos start = slot->start;
    TextPos at = start + slot->length;
    TextPos saved = p.pos;
    seek(p, at);
    insert_chars(p, reinterpret_cast<const unsigned char*>(rec), static_cast<int16_t>(n));
    // Every slot from the insertion point on moves up; the learned slot
    // itself starts there while it is still empty and must stay put.
    shift_slot_starts(at - 1, n);
    slot->start = start;
    slot->length += n;
    seek(p, saved >= at ? saved + n : saved);
}

void reset_learn_state() {
    learning = 0;
    executing = 0;
    learned_key = KeyCode{};
    replayed_key = KeyCode{};
    replay_offset = 0;
    replays_to_do = 0;
    key_from_replay = 0;
}
