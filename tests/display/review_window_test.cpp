// Windows: what the screen shows after moves that draw at the right edge.
#include <gtest/gtest.h>
#include <string>
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "motion/entity.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

class EdgeWindowTest : public EditorTest {
protected:
    Screen screen{24, 80};

    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        term_setup();
        screen_reset();
    }
    void show() {
        show_cursor_and_flush();
        screen.feed(fake.take_output());
    }
    void move_forward_to(TextPos end) {
        entity_direction = 1;
        entity_range = EntityRange{cursor, end, cursor_line, cursor_line};
        show_move();
    }
};

// Extending a selection along a line redraws the characters passed over; one
// that lands in the last column must not take the place of the marker that
// says the line goes on.
TEST_F(EdgeWindowTest, SelectionThroughTheLastColumnKeepsTheMarker) {
    struct Case {
        int length;         // of the only line
        const char* last;   // what column 80 must show
        bool reverse;       // and in which rendition
    } cases[] = {
        {100, ">", true},   // the line goes on past the edge
        {80, "z", true},    // the line ends in the last column: its own character
    };
    for (const Case& c : cases) {
        const std::string line = std::string(c.length - 1, 'a') + "z";
        std::string t = line + "\nnext";
        set_text(t);
        cursor = 78;
        recompute_column(cursor);
        tracked_positions[current_main][0] = 78;
        redraw_lines(window_top, window_bottom);
        show();
        move_forward_to(81);
        show();
        EXPECT_EQ(write_column, 81) << "length " << c.length;
        EXPECT_EQ(screen.text(12, 80, 80), c.last) << "length " << c.length << "\n" << screen.dump();
        EXPECT_EQ(screen.cell(12, 80).reverse, c.reverse) << "length " << c.length;
        EXPECT_TRUE(screen.cell(12, 79).reverse);
        EXPECT_EQ(screen.row(13), "next");
        EXPECT_EQ(current_buffer->pos, 81) << "the buffer stands at the new cursor";
    }
}

}  // namespace
