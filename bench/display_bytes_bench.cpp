// Bytes and writes the display sends to the terminal for common steps:
// a one-line scroll, moves of 19 and 20 lines, and a character typed at the
// end of a line.  Each figure includes the cursor being put back before the
// next key is awaited.
#include <cstdio>
#include <string>
#include "control/buffers.h"
#include "control/control.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/typing.h"
#include "motion/entity.h"
#include "platform/platform.h"
#include "store/buffer.h"
#include "store/text.h"
#include "support/fake_platform.h"

namespace {

FakePlatform fake;
std::string text;

TextPos line_start(int n) {
    TextPos p = 1;
    for (int line = 1; line < n; ++line) p = static_cast<TextPos>(text.find('\n', p - 1) + 2);
    return p;
}

void start() {
    reset_editor_state();
    init_all_buffers();
    set_default_tab_stops();
    current_buffer = &buffers[MAIN1];
    current_main = 0;
    text.clear();
    for (int i = 1; i <= 300; ++i)
        text += "Line " + std::to_string(i) + " of the text, a sentence of ordinary length.\n";
    insert_chars(*current_buffer, reinterpret_cast<const unsigned char*>(text.data()),
                 static_cast<int16_t>(text.size()));
    cursor = 1;
    cursor_line = 1;
    cursor_row = 12;
    window_top = -9;
    window_bottom = 10;
    set_write_position(12, 1);
    term_setup();
    screen_reset();
    draw_status();
    draw_ruler();
    redraw_lines(window_top, window_bottom);
    show_cursor_and_flush();
    fake.output.clear();
    fake.writes = 0;
}

void report(const char* what) {
    show_cursor_and_flush();
    std::printf("%-40s %6zu bytes %4d writes\n", what, fake.output.size(), fake.writes);
    fake.output.clear();
    fake.writes = 0;
}

void move_lines(int32_t n) {
    entity_direction = 1;
    const int32_t target = cursor_line + n;
    entity_range = EntityRange{cursor, line_start(target), cursor_line, target};
    show_move();
}

}  // namespace

int main() {
    set_platform(&fake);

    start();
    move_lines(1);
    report("one-line scroll (move 1 line down)");

    start();
    move_lines(19);
    report("move 19 lines down (scrolled)");

    start();
    move_lines(20);
    report("move 20 lines down (redrawn)");

    start();
    {
        // To the end of the cursor line, then one typed character.
        const TextPos end = line_start(2) - 1;
        entity_direction = 1;
        entity_range = EntityRange{cursor, end, 1, 1};
        show_move();
        show_cursor_and_flush();
        fake.output.clear();
        fake.writes = 0;
        type_char('x');
        report("character typed at the end of a line");
    }

    start();
    {
        write_column = 40;
        cursor_line = 77;
        update_status();
        report("status update (column and line)");
    }

    for (auto& b : buffers) clear_buffer(b);
    platform_remove_work_dir();
    return 0;
}
