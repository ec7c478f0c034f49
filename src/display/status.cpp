#include "display/status.h"
#include "command/executor.h"
#include "control/buffers.h"
#include "display/layout.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/learn.h"
#include "edit/typing.h"
#include "files/loadsave.h"
#include "motion/direction.h"

StatusShown status_shown{};
int16_t message_shown = 0;
int16_t error_flag = 0;

namespace {

constexpr int16_t STATUS_ATTR = ATTR_BOLD | ATTR_REVERSE;
constexpr int16_t MODE_ATTR = ATTR_REVERSE;

void put_file_name(int16_t n) {
    put_screen_string("File: ");
    const char* name = file_bindings[n].output_name;
    if (name) put_screen_string(name);
}

}  // namespace

void pad_to_column(int32_t col) {
    if (write_column > col) {
        write_column = col;
        return;
    }
    while (write_column < col) put_screen_char(' ');
}

void put_screen_number(int32_t n) {
    char digits[12];
    int k = 0;
    // Counted in the negative range so that the lowest value needs no special case.
    int32_t v = n < 0 ? n : -n;
    do {
        digits[k++] = static_cast<char>('0' - v % 10);
        v /= 10;
    } while (v != 0);
    if (n < 0) put_screen_char('-');
    while (k > 0) put_screen_char(digits[--k]);
}

void draw_status() {
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, screen_layout.status_row, 1, STATUS_ATTR);

    status_shown.modified = modified[current_main];
    put_screen_char(status_shown.modified ? '*' : ' ');
    put_file_name(current_main);
    pad_to_column(42);
    put_screen_string("Column=");
    status_shown.column = cursor_column;
    put_screen_number(cursor_column);
    pad_to_column(55);
    put_screen_string("Line=");
    status_shown.line = cursor_line;
    put_screen_number(cursor_line);
    pad_to_column(70);
    put_screen_string("Buffer=");
    put_screen_number(current_main);
    pad_to_column(static_cast<int16_t>(screen_width + 1));

    // What the mode line shows is recorded as well: otherwise a change made
    // and undone before the next update (OS, RF, OS in one string) would
    // leave the line showing the state in between.
    status_shown.direction = current_direction;
    status_shown.replace = replace_mode;
    status_shown.learning = learning;
    status_shown.executing = executing;
    set_write_attr(MODE_ATTR);
    set_write_position(screen_layout.mode_row, 1);
    put_screen_string(current_direction == FORWARD ? " Forward" : " Reverse");
    pad_to_column(11);
    put_screen_string(replace_mode ? "Replace" : "Insert");
    pad_to_column(20);
    if (executing) put_screen_string("Executing");
    else if (learning) put_screen_string("Learning");
    pad_to_column(static_cast<int16_t>(screen_width + 1));

    set_write_attr(0);
    set_write_position(screen_layout.message_row, 1);
    erase_row_end();

    restore_write_state(row, column, attr);
}

void update_status() {
    const int16_t is_modified = modified[current_main];
    // While a prompt, the ruler editor or the help reads keys, the column
    // shown stays as it was; the line and the modes still follow.
    const Column column_now = prompts_open > 0 ? status_shown.column : static_cast<Column>(cursor_column);
    if (is_modified == status_shown.modified && cursor_line == status_shown.line &&
        current_direction == status_shown.direction && column_now == status_shown.column &&
        learning == status_shown.learning && replace_mode == status_shown.replace &&
        executing == status_shown.executing)
        return;

    int16_t row, attr;

    Column column;
    save_write_state(&row, &column, &attr, screen_layout.status_row, 1, STATUS_ATTR);

    if (is_modified != status_shown.modified) {
        status_shown.modified = is_modified;
        put_screen_char(is_modified ? '*' : ' ');
    }
    write_column = 49;
    if (column_now != status_shown.column) {
        status_shown.column = column_now;
        put_screen_number(column_now);
        pad_to_column(55);
    }
    write_column = 60;
    if (cursor_line != status_shown.line) {
        status_shown.line = cursor_line;
        put_screen_number(cursor_line);
        pad_to_column(70);
    }

    set_write_position(screen_layout.mode_row, 2);
    set_write_attr(MODE_ATTR);
    if (current_direction != status_shown.direction) {
        status_shown.direction = current_direction;
        put_screen_string(current_direction == FORWARD ? "Forward" : "Reverse");
    }
    if (replace_mode != status_shown.replace) {
        write_column = 11;
        status_shown.replace = replace_mode;
        // The trailing blank covers the last letter of "Replace".
        put_screen_string(replace_mode ? "Replace" : "Insert ");
    }
    // Learning and Executing share one field, Executing shown first as in
    // the full draw; the field follows both flags, so that one changing
    // while the other changes too never leaves a stale word behind.
    if (learning != status_shown.learning || executing != status_shown.executing) {
        write_column = 20;
        status_shown.learning = learning;
        status_shown.executing = executing;
        if (executing) put_screen_string("Executing");
        else if (learning) put_screen_string("Learning");
        pad_to_column(29);
    }

    restore_write_state(row, column, attr);
}

void draw_other_status() { draw_other_status_with(cursor_column); }

void draw_other_status_with(Column current_column) {
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, screen_layout.other_status_row, 1, MODE_ATTR);
    const int16_t n = other_window;
    if (n >= 0 && n < 4) {
        const Column shown_column = n == current_main ? current_column : main_buffers[n].column;
        const int32_t shown_line = main_buffers[n].cursor_line;
        put_screen_char(modified[n] ? '*' : ' ');
        put_file_name(n);
        pad_to_column(41);
        put_screen_string(" Column=");
        put_screen_number(shown_column);
        pad_to_column(55);
        put_screen_string("Line=");
        put_screen_number(shown_line);
        pad_to_column(70);
        put_screen_string("Buffer=");
        put_screen_number(n);
    }
    pad_to_column(static_cast<int16_t>(screen_width + 1));
    restore_write_state(row, column, attr);
}

void show_error(const char* text) {
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, screen_layout.message_row, 1, ATTR_BOLD);
    message_shown = 1;
    error_flag = 1;
    term_put_byte(7);
    put_screen_string(text);
    erase_row_end();
    restore_write_state(row, column, attr);
}

void show_message(const char* text) {
    int16_t row, attr;
    Column column;
    save_write_state(&row, &column, &attr, screen_layout.message_row, 1, 0);
    put_screen_string(text);
    erase_row_end();
    message_shown = write_column > 1 ? 1 : 0;
    restore_write_state(row, column, attr);
    term_flush();
}

void show_working() {
    // Shown while the work goes on, and cleared by the next key like any message.
    show_message("Working...");
}

void reset_status_state() {
    status_shown = StatusShown{};
    message_shown = 0;
    error_flag = 0;
}
