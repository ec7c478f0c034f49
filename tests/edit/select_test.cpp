/*
 * Drives selecting, cutting, pasting and appending through key commands and compares text, cursor,
 * marks, slots and the emulated screen. Each test places a text, sends keys, and calls sent()
 * before it reads the screen. Cuts and copies land in a slot chosen by what was taken: 5 for
 * words, 2 for lines, 4 for the select range. The select point is tracked position 0, where 0
 * means that none is set.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/screen_fixture.h"

namespace {

class SelectTest : public ScreenEditorTest {
protected:
    // Columns c1..c2 of a row all shown reversed (or all not).
    bool reversed(int row, int c1, int c2, bool want) {
        // One differing cell fails the check, so a partly reversed range is neither all reversed
        // nor all plain.
        for (int c = c1; c <= c2; ++c)
            if (screen.cell(row, c).reverse != want) return false;
        return true;
    }
};

TEST_F(SelectTest, CutSelectRangeAndPasteItElsewhere) {
    show_text("alpha beta gamma", 7);
    // The select point is 7 and the move ends at 12, so "beta " in columns 7 to 11 is selected and
    // the cell at the cursor is not.
    key(":SEL.5@C");
    EXPECT_EQ(tracked_positions[0][0], 7);
    sent();
    EXPECT_TRUE(reversed(12, 7, 11, true)) << screen.dump();
    EXPECT_TRUE(reversed(12, 1, 6, false));

    key(":D@SR.");
    EXPECT_EQ(text(), "alpha gamma");
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(tracked_positions[0][0], 0);
    EXPECT_EQ(slot_text(4), "beta ");
    sent();
    EXPECT_EQ(screen.row(12), "alpha gamma");
    // Column 16 was the end of the old text, so cells vacated by the shorter line are checked for
    // leftover highlight too.
    EXPECT_TRUE(reversed(12, 1, 16, false));

    // The paste goes in at the line end, 12, and leaves the cursor in front of the pasted text.
    key("@EL:USR.");
    EXPECT_EQ(text(), "alpha gammabeta ");
    EXPECT_EQ(cursor, 12);
    sent();
    EXPECT_EQ(screen.row(12), "alpha gammabeta");
    EXPECT_EQ(screen.cursor_col(), 12);
}

TEST_F(SelectTest, MovingTheSelectPointUnhighlightsOtherLines) {
    show_text("first line\nsecond line\nthird line\n", 1);
    key(":SEL.2@L");
    sent();
    ASSERT_TRUE(reversed(10, 1, 10, true)) << screen.dump();
    ASSERT_TRUE(reversed(11, 1, 11, true));
    // Setting it again at the cursor leaves nothing selected anywhere.
    key(":SEL.");
    EXPECT_EQ(tracked_positions[0][0], cursor);
    sent();
    EXPECT_TRUE(reversed(10, 1, 10, false)) << screen.dump();
    EXPECT_TRUE(reversed(11, 1, 11, false));
    EXPECT_EQ(screen.row(10), "first line");
    EXPECT_EQ(screen.row(12), "third line");
}

TEST_F(SelectTest, ThreeAppendingCutsOfWordsGatherInOneSlot) {
    show_text("one two three four", 1);
    tracked_positions[0][1] = 15;  // a mark on "four"
    key(":EAP@W.:EAP@W.:EAP@W.");
    EXPECT_EQ(text(), "four");
    EXPECT_EQ(slot_text(5), "one two three ");
    // The pad holds the gathered text once, with no remains of the shorter versions before it.
    EXPECT_EQ(text_of(pad()), "one two three ");
    EXPECT_EQ(tracked_positions[0][1], 1);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(modified[0], 1);
    sent();
    EXPECT_EQ(screen.row(12), "four");
    key(":UW.");
    EXPECT_EQ(text(), "one two three four");
    EXPECT_EQ(cursor, 1);
}

TEST_F(SelectTest, AppendingCutAddsToAnEarlierDeletion) {
    show_text("zero one two", 1);
    // The first cut fills the slot with "zero ", the move skips "one ", and the append adds "two"
    // behind the earlier text.
    key(":D@W.@W:EAP@W.");
    EXPECT_EQ(text(), "one ");
    EXPECT_EQ(slot_text(5), "zero two");
}

TEST_F(SelectTest, AppendingCopyOfLinesGathersThemInOrder) {
    show_text("l1\nl2\nl3\nl4\n", 1);
    // A copy leaves the cursor alone, so the moves between do the stepping: 1, 4, 7.
    key(":GAP@L.+@L.:GAP@L.+@L.:GAP@L.");
    EXPECT_EQ(slot_text(2), "l1\nl2\nl3\n");
    EXPECT_EQ(text(), "l1\nl2\nl3\nl4\n");
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(cursor_line, 3);
    EXPECT_EQ(modified[0], 0);
}

TEST_F(SelectTest, AppendingCutBackwardOverLinesMovesCursorAndWindow) {
    show_text("a\nb\nc\nd\n", 5);
    // The cursor goes back over four characters, from 5 to 1, and the lines are stored in text
    // order although the cut ran backward.
    key(":EAP-2@L.");
    EXPECT_EQ(text(), "c\nd\n");
    EXPECT_EQ(slot_text(2), "a\nb\n");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(cursor_line, 1);
    sent();
    EXPECT_EQ(screen.row(10), "");
    EXPECT_EQ(screen.row(11), "");
    EXPECT_EQ(screen.row(12), "c");
    EXPECT_EQ(screen.row(13), "d");
    EXPECT_EQ(screen.cursor_row(), 12);
}

// An empty slot that shares its start with the next text in PAD: appending
// must not move that text's start onto the appended one.
TEST_F(SelectTest, AppendingToEmptySlotLeavesFollowingSlotsTheirText) {
    for (const char* cmd : {":EAP@W.", ":GAP@W."}) {
        SCOPED_TRACE(cmd);
        // The first pass leaves "word " in slot 5, so the pad is rebuilt to give the second
        // command the same layout.
        reset_pad_state();
        clear_buffer(pad());
        store_string_in_slot(text_slots[2], "line\n");
        clear_slot(text_slots[5]);
        store_string_in_slot(text_slots[0], "find");
        store_string_in_slot(key_slot(0, 0, 65), ":D@W.");
        // The case depends on both slots starting at the same place, so that is checked before the
        // command runs.
        ASSERT_EQ(text_slots[5].start, text_slots[0].start);
        show_text("word rest", 1);
        key(cmd);
        EXPECT_EQ(slot_text(5), "word ");
        EXPECT_EQ(slot_text(0), "find");
        EXPECT_EQ(slot_text(2), "line\n");
        const PadSlot& k = key_slot(0, 0, 65);
        EXPECT_EQ(text_of(pad()).substr(k.start - 1, k.length), ":D@W.");
        // "word ", "line\n", "find" and the key's commands add up to 19, so nothing was lost or
        // stored twice.
        EXPECT_EQ(pad().length, 5 + 5 + 4 + 5);
    }
}

TEST_F(SelectTest, FailingAppendChangesNothing) {
    for (const char* cmd : {":EAP@W.", ":GAP@W."}) {
        SCOPED_TRACE(cmd);
        reset_pad_state();
        clear_buffer(pad());
        show_text("old abc", 1);
        key(":GE@W.");
        ASSERT_EQ(slot_text(5), "old ");
        // Position 8 is one past the last character, so there is no word to take. The slot keeps
        // "old ", unlike after a plain D that fails, which empties it.
        cursor = 8;
        cursor_column = 8;
        key(cmd);
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(text(), "old abc");
        EXPECT_EQ(slot_text(5), "old ");
        EXPECT_EQ(cursor, 8);
        EXPECT_EQ(modified[0], 0);
        sent();
        EXPECT_EQ(screen.row(24), "End of buffer reached");
    }
}

}  // namespace
