// Other commands: marks, opening a line, the case toggle of CE, taking the
// search string from the text, messages from command strings, the
// typed-ahead test, a status refresh, and running the command interpreter.
#include "edit/other.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/layout.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/slots.h"
#include "keys/keyboard.h"
#include "motion/direction.h"
#include "motion/entity.h"
#include "platform/platform.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

namespace {


int toggled(int c) {
    if (c >= 'a' && c <= 'z') return c - ('a' - 'A');
    if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    return c;
}

// Toggles the ASCII letters of the entity range in place and redraws the
// lines it touched; the cursor does not move.
void toggle_range() {
    TextBuffer& b = *current_buffer;
    const EntityRange r = entity_range;
    seek(b, r.start);
    for (TextPos p = r.start; p < r.end; ++p) {
        int c = get_next_char(b);
        int t = toggled(c);
        if (t != c) {
            get_prev_char(b);
            overwrite_char(b, t);
        }
    }
    seek(b, cursor);
    if (r.start_line < cursor_line) {
        int32_t up = r.start_line - cursor_line;
        redraw_lines(static_cast<int16_t>(up < window_top ? window_top : up), 0);
    } else if (r.end_line > cursor_line) {
        int32_t down = r.end_line - cursor_line;
        redraw_lines(0, static_cast<int16_t>(down > window_bottom ? window_bottom : down));
    } else {
        redraw_lines(0, 0);
    }
    seek(b, cursor);
}

// The range of count characters forward from the cursor; false when the
// buffer ends before it (the character entity then says so).
bool characters_at_cursor(int32_t count) {
    set_range_at_cursor();
    entity_count = static_cast<int16_t>(count);
    entity_direction = FORWARD;
    ent_C();
    return entity_range.end - entity_range.start == count;
}

}  // namespace

void cmd_M() {
    // A count written with too many digits wraps below 0: no mark has
    // such a number either.
    if (command_count < 0 || command_count > 10) {
        show_error("Illegal mark number");
        return;
    }
    tracked_positions[current_main][command_count] = cursor;
}

void cmd_OL() {
    TextBuffer& b = *current_buffer;
    for (int16_t i = 0; i < command_count; ++i) {
        seek(b, cursor);
        insert_char(b, LF);
        shift_tracked_positions(cursor, 1);
        if (cursor_column == 1) {
            // The whole cursor line moves down; what is left at the cursor
            // row is the new empty line, already blank.
            scroll_window(-1, 0, window_bottom);
        } else {
            scroll_window(-1, 1, window_bottom);
            redraw_lines(0, 1);
        }
    }
    seek(b, cursor);
    mark_modified();
}

void cmd_CE() {
    if (tracked_positions[current_main][TRACKED_SELECT] != 0) {
        set_range_at_cursor();
        ent_SR();
        if (error_flag) return;
        toggle_range();
    } else if (previous_undo_kind == UNDO_MOVE && last_entity_kind == KIND_SEARCH) {
        if (!characters_at_cursor(text_slots[SLOT_SEARCH].length)) return;
        toggle_range();
    } else {
        if (!characters_at_cursor(1)) return;
        toggle_range();
        // The cursor steps over the character, as a move of one does.
        entity_direction = FORWARD;
        show_move();
    }
    mark_modified();
}

void cmd_OE() {
    if (!read_string_argument() || failure_flag) return;
    show_error(string_argument);
}

void cmd_OM() {
    if (!read_string_argument() || failure_flag) return;
    show_message(string_argument);
}

void cmd_SL() {
    if (!parse_entity_argument() || failure_flag) return;
    copy_range_to_slot(SLOT_SEARCH);
    seek(*current_buffer, cursor);
}

void cmd_SYS() {
    if (!read_string_argument() || failure_flag) return;

    // Bring the status record up to date now, so that waiting for the key
    // afterwards draws nothing over the other program's output.
    update_status();
    term_set_region(1, SCREEN_ROWS);
    term_erase_screen();
    term_set_cursor(1, 1);
    term_restore();
    term_flush();
    // The screen is blank now: nothing is left to erase on it.
    for (int16_t& e : row_extent) e = 0;
    message_shown = 0;

    const bool interactive = string_argument[0] == '\0';
    const bool started = platform().run_command(interactive ? "" : string_argument);

    if (started && !interactive) {
        term_put_string("\nPress any key to return to Lumo");
        const int16_t row = write_row;
        const Column column = write_column;
        set_write_position(screen_layout.message_row, 1);
        PromptHoldsCursor waiting;
        get_key();
        set_write_position(row, column);
    }

    // Terminal set up again and the whole screen drawn anew.
    cmd_RF();
    if (!started) show_error("Error spawning process, maybe not enough memory");
}

void cmd_TI() { error_flag = console_byte_waiting() ? 1 : 0; }

void cmd_UPD() {
    update_status();
    show_cursor_and_flush();
}
