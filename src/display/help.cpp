// Help screens: the help file is paged through in the window area, 20 rows
// at a time, while the status, ruler and mode lines stay.
#include "display/help.h"
#include "platform/text_file.h"
#include <cstdio>
#include "control/control.h"
#include "display/layout.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "keys/keyboard.h"
#include "store/chars.h"

int16_t help_page = 1;

namespace {

constexpr int16_t FIRST_ROW = screen_layout.first_text_row;
constexpr int16_t LAST_ROW = screen_layout.last_text_row;
constexpr const char* PROMPT = "Space or Exit; Return or Next Screen; BS or Prev Screen";

// The help file, open only while H runs.
TextFileReader* help_text = nullptr;

int next_help_char() { return help_text->get(); }

enum class HelpKey { leave, next, back };

// Most terminals send DEL for the Backspace key, so it pages back as BS does.
bool is_backspace(int code) { return code == '\b' || code == DEL; }

HelpKey meaning(const KeyCode& k) {
    if (k.function_key_flag) {
        if (k.code == KEY_PREV_SCREEN) return HelpKey::back;
        if (k.code == KEY_NEXT_SCREEN) return HelpKey::next;
        return HelpKey::leave;
    }
    if (is_backspace(k.code)) return HelpKey::back;
    if (k.code == CR) return HelpKey::next;
    return HelpKey::leave;
}

bool is_help_key(const KeyCode& k) {
    if (k.function_key_flag)
        return k.code == KEY_EXIT || k.code == KEY_NEXT_SCREEN || k.code == KEY_PREV_SCREEN;
    return k.code == ' ' || k.code == CR || is_backspace(k.code);
}

void back_one_page() {
    if (help_page > 1) --help_page;
    seek_help_page(help_page);
}

}  // namespace

KeyCode help_prompt() {
    PromptHoldsCursor prompt;
    erase_row_end();
    for (int16_t r = static_cast<int16_t>(write_row + 1); r <= LAST_ROW; ++r) {
        set_write_position(r, 1);
        erase_row_end();
    }
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, screen_layout.message_row, 1, ATTR_BOLD);
    put_screen_string(PROMPT);
    erase_row_end();
    // The prompt must outlive the keys read at it: it is no message that
    // the next key clears.
    message_shown = 0;
    KeyCode k;
    for (;;) {
        k = get_key();
        if (is_help_key(k)) break;
        term_put_byte(7);
    }
    restore_write_state(row, column, attr);
    return k;
}

void seek_help_page(int16_t n) {
    help_text->restart();
    for (int16_t passed = 0; passed < n - 1;) {
        int c = next_help_char();
        if (c == EOF) break;
        if (c == FF) ++passed;
    }
}

void cmd_H() {
    std::FILE* help_file = std::fopen(locate_editor_file("LUMOHELP.TXT").c_str(), "rb");
    if (!help_file) {
        show_error("Could not open help file");
        return;
    }
    TextFileReader text(help_file);
    help_text = &text;
    term_set_region(FIRST_ROW, LAST_ROW);
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, FIRST_ROW, 1, 0);
    help_page = 1;

    for (int c = next_help_char();; c = next_help_char()) {
        if (c == EOF) {
            if (meaning(help_prompt()) != HelpKey::back) break;
            back_one_page();
            set_write_position(FIRST_ROW, 1);
        } else if (c == LF) {
            if (write_row < LAST_ROW) {
                erase_row_end();
                set_write_position(static_cast<int16_t>(write_row + 1), 1);
                continue;
            }
            HelpKey k = meaning(help_prompt());
            if (k == HelpKey::leave) break;
            if (k == HelpKey::back) back_one_page();
            set_write_position(FIRST_ROW, 1);
        } else if (c == FF) {
            HelpKey k = meaning(help_prompt());
            if (k == HelpKey::leave) break;
            if (k == HelpKey::back)
                back_one_page();
            else
                ++help_page;
            set_write_position(FIRST_ROW, 1);
        } else {
            show_char(c);
        }
    }

    std::fclose(help_file);
    help_text = nullptr;
    redraw_lines(window_top, window_bottom);
    if (windows_shown == 2) {
        // A buffer shown in both windows gets, in the lower status line, the
        // column where the help stopped writing, as it always has.
        draw_other_status_with(write_column);
        draw_other_window();
    }
    restore_write_state(row, column, attr);
    show_message("");
}
