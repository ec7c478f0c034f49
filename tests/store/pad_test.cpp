// Saved texts in PAD, the tracked positions, and moving ranges between the
// current buffer and the slots, with what the screen shows afterwards.
#include <string>
#include <vector>
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/slots.h"
#include "motion/entity.h"
#include "store/pad.h"
#include "store/store_fixture.h"
#include "support/screen.h"

namespace {

// Pairs the editor state with a 24 by 80 terminal model fed from the captured output, so that a
// test can compare the stored text with what the user would see.
class PadTest : public StoreTest {
protected:
    Screen screen{24, 80};

    // The base SetUp comes first because it installs the fake platform and initialises the
    // buffers. The final show() drains the start-up output, so that what a test collects later is
    // its own.
    void SetUp() override {
        StoreTest::SetUp();
        start_like_editor();
        term_setup();
        screen_reset();
        show();
    }
    void show() {
        term_flush();
        screen.feed(fake.take_output());
    }
    // Slot starts count from 1, substr from 0. The slot must have been set: with start 0 the
    // offset would wrap to a huge value and substr would throw. A cleared slot starts at length +
    // 1 and gives an empty string.
    static std::string slot_text(const PadSlot& s) {
        std::string all = text_of(pad());
        return all.substr(s.start - 1, s.length);
    }
    static int lines_before(const std::string& t, TextPos p) {
        int n = 0;
        for (TextPos i = 1; i < p; ++i) n += t[i - 1] == '\n';
        return n;
    }
    // Puts the cursor at p and draws the whole window around it.
    void draw_at(TextPos p) {
        std::string t = text();
        cursor = p;
        cursor_line = lines_before(t, p) + 1;
        seek(*current_buffer, p);
        recompute_column(p);
        redraw_lines(window_top, window_bottom);
        show();
    }
    // The window rows as a correct redraw of text t around the cursor shows them.
    ::testing::AssertionResult window_shows(const std::string& t) {
        std::vector<std::string> lines{""};
        for (char c : t) {
            if (c == '\n') lines.emplace_back();
            else lines.back() += c;
        }
        int at = lines_before(t, cursor);
        for (int r = 3; r <= 22; ++r) {
            int i = at + r - 12;
            std::string want = i >= 0 && i < static_cast<int>(lines.size()) ? lines[i] : "";
            if (screen.row(r) != want)
                return ::testing::AssertionFailure() << "row " << r << " shows \"" << screen.row(r)
                                                     << "\", want \"" << want << "\"\n" << screen.dump();
        }
        return ::testing::AssertionSuccess();
    }
    // The end is exclusive: 5 to 9 in "one two three" covers "two ". Line numbers are counted in
    // the current text, so call this after set_text.
    void set_range(TextPos start, TextPos end) {
        std::string t = text();
        entity_range = EntityRange{start, end, lines_before(t, start) + 1, lines_before(t, end) + 1};
    }
};

// Lines of different lengths, so that a row drawn over a longer one shows any leftover.
std::string numbered_lines(int n) {
    std::string t;
    for (int i = 1; i <= n; ++i) {
        t += "line " + std::to_string(i) + std::string(i % 5 * 4, 'a' + i % 26);
        if (i < n) t += '\n';
    }
    return t;
}

TextPos line_start(const std::string& t, int n) {
    TextPos p = 1;
    for (int line = 1; line < n; ++line) p = static_cast<TextPos>(t.find('\n', p - 1) + 2);
    return p;
}

}  // namespace

// The first argument selects the prefixed tables, the second the function tables. With sizes of
// 128 and 49, the indexes 127 and 48 used here are the last valid ones.
TEST_F(PadTest, KeySlotsNameTheirTables) {
    EXPECT_EQ(&key_slot(0, 0, 5), &key_table_plain[5]);
    EXPECT_EQ(&key_slot(0, 1, 48), &key_table_function[48]);
    EXPECT_EQ(&key_slot(1, 0, 127), &key_table_prefixed[127]);
    EXPECT_EQ(&key_slot(1, 1, 0), &key_table_prefixed_function[0]);
    EXPECT_EQ(key_table_size(0), 128);
    EXPECT_EQ(key_table_size(1), 49);
}

// Replacing a slot removes its old text and appends the new one at the end, so slot 5 ends up
// behind slot 2 although it was stored first.
TEST_F(PadTest, ReplacingASlotKeepsPadExactlyTheSavedTexts) {
    store_string_in_slot(text_slots[5], "word ");
    store_string_in_slot(text_slots[2], "a line\n");
    store_string_in_slot(text_slots[5], "other ");
    EXPECT_EQ(slot_text(text_slots[5]), "other ");
    EXPECT_EQ(slot_text(text_slots[2]), "a line\n");
    EXPECT_EQ(text_of(pad()), "a line\nother ");
}

// Before the replacement the starts are 1, 5, 11 and 14. Taking out the four bytes of "AAAA" moves
// the last three to 1, 7 and 10, and "BB" is appended at 11.
TEST_F(PadTest, ReplacingAnEarlySlotMovesTheLaterOnesBack) {
    store_string_in_slot(text_slots[1], "AAAA");
    store_string_in_slot(key_slot(0, 1, 3), ":D+@W.");
    store_string_in_slot(text_slots[6], "rep");
    store_string_in_slot(key_slot(1, 0, 100), "x");
    PadSlot key_before = key_slot(0, 1, 3), six_before = text_slots[6], late_before = key_slot(1, 0, 100);

    store_string_in_slot(text_slots[1], "BB");
    EXPECT_EQ(key_slot(0, 1, 3).start, key_before.start - 4);
    EXPECT_EQ(text_slots[6].start, six_before.start - 4);
    EXPECT_EQ(key_slot(1, 0, 100).start, late_before.start - 4);
    EXPECT_EQ(slot_text(key_slot(0, 1, 3)), ":D+@W.");
    EXPECT_EQ(slot_text(text_slots[6]), "rep");
    EXPECT_EQ(slot_text(key_slot(1, 0, 100)), "x");
    EXPECT_EQ(slot_text(text_slots[1]), "BB");
    EXPECT_EQ(text_of(pad()), ":D+@W.repxBB");
    // Slots never set stay unset.
    EXPECT_EQ(text_slots[9].start, 0);
    EXPECT_EQ(key_slot(0, 0, 0).start, 0);

    // Clearing also prepares the slot for an append: its start and the position in PAD both go to
    // length + 1, here 10.
    clear_slot(text_slots[6]);
    EXPECT_EQ(text_slots[6].length, 0);
    EXPECT_EQ(text_slots[6].start, pad().length + 1);
    EXPECT_EQ(pad().pos, pad().length + 1);
    EXPECT_EQ(text_of(pad()), ":D+@W.xBB");
    EXPECT_EQ(slot_text(key_slot(1, 0, 100)), "x");
}

TEST_F(PadTest, ShiftSlotStartsLeavesEarlierAndUnsetSlots) {
    text_slots[0] = {5, 2};
    text_slots[1] = {6, 1};
    key_slot(1, 1, 48) = {9, 3};
    shift_slot_starts(5, 10);
    EXPECT_EQ(text_slots[0].start, 5);
    EXPECT_EQ(text_slots[1].start, 16);
    EXPECT_EQ(key_slot(1, 1, 48).start, 19);
    EXPECT_EQ(text_slots[2].start, 0);
    // An unset start of 0 is greater than -1, so comparing with the reference alone would move it;
    // unset slots have to be left out explicitly.
    shift_slot_starts(-1, 3);
    EXPECT_EQ(text_slots[2].start, 0);
}

TEST_F(PadTest, TrackedPositionsFollowInsertionsAndDeletions) {
    struct Case { TextPos reference; int32_t delta; TextPos before; TextPos after; } cases[] = {
        {10, -5, 0, 0},    // not set
        {10, -5, 4, 4},    // before the deletion
        {10, -5, 10, 10},  // at its start
        {10, -5, 12, 10},  // inside: to the start
        {10, -5, 15, 10},  // at its end
        {10, -5, 16, 11},  // after: back by the length
        {10, 3, 10, 10},   // a mark at the cursor stays on insertion
        {10, 3, 11, 14},   // one after it moves on
    };
    // Only the row of the current main buffer may shift. Row 1 gets the same values and must keep
    // them.
    current_main = 2;
    for (auto& k : cases) {
        tracked_positions[2][7] = k.before;
        tracked_positions[1][7] = k.before;
        // A deletion never carries a position back past its start: 12 - 5 would be 7, so the
        // result is held at 10, while 16 becomes 11.
        shift_tracked_positions(k.reference, k.delta);
        EXPECT_EQ(tracked_positions[2][7], k.after) << k.reference << " " << k.delta << " " << k.before;
        EXPECT_EQ(tracked_positions[1][7], k.before);
    }
}

// What the store reports for the text it takes out and puts in.
TEST_F(PadTest, StoreReportsWhatItChanged) {
    TextBuffer& b = *current_buffer;
    set_text("ab\ncd\nef");
    clear_slot(text_slots[1]);
    // Takes "b\ncd\n" out from position 2 and leaves "aef". The slot was cleared beforehand, so it
    // holds just the removed text.
    StoreChange cut = remove_text(b, 2, 5, &text_slots[1]);
    EXPECT_EQ(cut.at, 2);
    EXPECT_EQ(cut.removed, 5);
    EXPECT_EQ(cut.inserted, 0);
    EXPECT_EQ(cut.last_removed, '\n');
    EXPECT_EQ(b.pos, 2);
    EXPECT_EQ(text(), "aef");
    EXPECT_EQ(slot_text(text_slots[1]), "b\ncd\n");

    // The text goes in before the 'f' and the position stays in front of it. The field lines
    // counts the inserted line feeds.
    StoreChange put = insert_slot_text(b, 3, text_slots[1]);
    EXPECT_EQ(put.at, 3);
    EXPECT_EQ(put.removed, 0);
    EXPECT_EQ(put.inserted, 5);
    EXPECT_EQ(put.lines, 2);
    EXPECT_EQ(b.pos, 3);
    EXPECT_EQ(text(), "aeb\ncd\nf");

    // With nothing removed, last_removed is -1, which no byte value can equal.
    StoreChange none = remove_text(b, 4, 0, nullptr);
    EXPECT_EQ(none.removed, 0);
    EXPECT_EQ(none.last_removed, -1);
    EXPECT_EQ(insert_slot_text(b, 1, text_slots[8]).inserted, 0);   // never set
    EXPECT_EQ(text(), "aeb\ncd\nf");
}

// Four bytes go from position 5: the mark at 3 is untouched, 7 lies inside and falls to 5, and 12
// moves back to 8.
TEST_F(PadTest, DeleteRangeAfterTheCursor) {
    set_text("one two three");
    draw_at(5);
    tracked_positions[0][1] = 3;
    tracked_positions[0][2] = 7;
    tracked_positions[0][3] = 12;
    set_range(5, 9);
    delete_range_to_slot(5);
    EXPECT_EQ(text(), "one three");
    EXPECT_EQ(slot_text(text_slots[5]), "two ");
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(cursor_column, 5);
    EXPECT_EQ(tracked_positions[0][1], 3);
    EXPECT_EQ(tracked_positions[0][2], 5);
    EXPECT_EQ(tracked_positions[0][3], 8);
    show();
    EXPECT_TRUE(window_shows("one three"));
}

TEST_F(PadTest, DeleteRangeBeforeTheCursorMovesItToTheStart) {
    set_text("a\nbb\nccc\nd");
    draw_at(9);  // at the "\n" after ccc
    tracked_positions[0][1] = 4;
    tracked_positions[0][2] = 10;
    set_range(3, 9);
    delete_range_to_slot(3);
    EXPECT_EQ(text(), "a\n\nd");
    EXPECT_EQ(slot_text(text_slots[3]), "bb\nccc");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(cursor_line, 2);
    EXPECT_EQ(cursor_column, 1);
    EXPECT_EQ(tracked_positions[0][1], 3);
    EXPECT_EQ(tracked_positions[0][2], 4);
    show();
    EXPECT_TRUE(window_shows("a\n\nd"));
}

TEST_F(PadTest, DeleteWithoutKeepingAndAfterAnEntityError) {
    set_text("keep this");
    store_string_in_slot(text_slots[4], "paste");
    draw_at(1);
    set_range(1, 6);
    // With -1 as the slot the deleted text is not saved, so PAD keeps only what slot 4 holds.
    delete_range_to_slot(-1);
    EXPECT_EQ(text(), "this");
    EXPECT_EQ(text_of(pad()), "paste");

    // The entity failed: its slot is emptied, the text stays.
    set_range(1, 3);
    // The range is valid, so the flag alone is what must keep the text from being deleted.
    error_flag = 1;
    delete_range_to_slot(4);
    EXPECT_EQ(text(), "this");
    EXPECT_EQ(text_slots[4].length, 0);
    EXPECT_EQ(text_of(pad()), "");
}

TEST_F(PadTest, CopyRangeLeavesTheTextAlone) {
    std::string t = pattern_text(5000);
    set_text(t);
    rewind_buffer(*current_buffer);
    set_range(1200, 4700);
    copy_range_to_slot(0);
    EXPECT_EQ(slot_text(text_slots[0]), t.substr(1199, 3500));
    EXPECT_EQ(text(), t);
    // Copying only reads, so it must not start a writing pass.
    EXPECT_EQ(current_buffer->writing_pass, 0);
    EXPECT_EQ(cursor, 1);
}

TEST_F(PadTest, InsertSlotThatWasNeverSetDoesNothing) {
    set_text("abc");
    draw_at(2);
    insert_slot_at_cursor(7);
    // draw_at has already drained its output; flushing here brings out anything the insertion
    // might have queued.
    term_flush();
    EXPECT_EQ(fake.take_output(), "");
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(modified[0], 0);
    // A slot set to an empty string must behave like an unset one and leave the buffer unmodified.
    store_string_in_slot(text_slots[7], "");
    insert_slot_at_cursor(7);
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(modified[0], 0);
}

// The insertion lands behind the cursor position, so the cursor and a mark at 3 stay, while the
// mark at 5 moves to 7.
TEST_F(PadTest, InsertSlotKeepsTheCursorInFront) {
    set_text("abcdef");
    draw_at(3);
    store_string_in_slot(text_slots[4], "XY");
    tracked_positions[0][0] = 3;
    tracked_positions[0][4] = 5;
    insert_slot_at_cursor(4);
    EXPECT_EQ(text(), "abXYcdef");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(tracked_positions[0][0], 3);
    EXPECT_EQ(tracked_positions[0][4], 7);
    EXPECT_EQ(modified[0], 1);
    EXPECT_EQ(slot_text(text_slots[4]), "XY");
    show();
    EXPECT_TRUE(window_shows("abXYcdef"));
}

// What the window shows after a deletion or insertion over whole and part
// lines, near and far, with the cursor at the start of a line or inside it.
TEST_F(PadTest, WindowIsRightAfterMultiLineChanges) {
    const std::string base = numbered_lines(40);
    struct Case {
        const char* what;
        int cursor_line;
        int cursor_in_line;   // offset of the cursor in its line
        int end_line;         // the other end of the range
        int end_in_line;
        bool backward;        // the cursor stands at the range end
    } cases[] = {
        {"whole lines", 20, 0, 22, 0, false},
        {"from a line start into a line", 20, 0, 22, 3, false},
        {"from inside a line", 20, 4, 23, 2, false},
        {"more lines than lie below", 20, 2, 35, 1, false},
        {"within a line", 20, 1, 20, 5, false},
        {"whole lines before the cursor", 20, 0, 17, 0, true},
        {"part lines before the cursor", 20, 3, 18, 2, true},
        {"more lines than lie above", 30, 1, 12, 3, true},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        set_text(base);
        clear_slot(text_slots[2]);
        // A 1-based line start plus a 0-based offset gives a 1-based position.
        TextPos at = line_start(base, k.cursor_line) + k.cursor_in_line;
        TextPos other = line_start(base, k.end_line) + k.end_in_line;
        draw_at(at);
        if (k.backward) set_range(other, at);
        else set_range(at, other);
        delete_range_to_slot(2);
        std::string want = base;
        TextPos lo = k.backward ? other : at, hi = k.backward ? at : other;
        want.erase(lo - 1, hi - lo);
        EXPECT_EQ(text(), want);
        EXPECT_EQ(slot_text(text_slots[2]), base.substr(lo - 1, hi - lo));
        EXPECT_EQ(cursor, lo);
        EXPECT_EQ(cursor_line, lines_before(want, lo) + 1);
        show();
        EXPECT_TRUE(window_shows(want));

        // Putting the text back restores the window.
        insert_slot_at_cursor(2);
        // The cursor stays at lo, so after a backward case the window is centred on the range
        // start and not on the line first drawn.
        EXPECT_EQ(text(), base);
        EXPECT_EQ(cursor, lo);
        show();
        EXPECT_TRUE(window_shows(base));
    }
}
