#include <gtest/gtest.h>

#include <string>

#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "control/mainloop.h"
#include "edit/learn.h"
#include "edit/typing.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/screen_fixture.h"

namespace {

class UndoTest : public ScreenEditorTest {};

TEST_F(UndoTest, UndeleteWordAfterBackwardDeleteInsertsInFrontOfCursorEachTime) {
    show_text("one two three", 9);
    key(":D-@W.");
    ASSERT_EQ(text(), "one three");
    ASSERT_EQ(cursor, 5);
    key(":UW.");
    EXPECT_EQ(text(), "one two three");
    EXPECT_EQ(cursor, 5);
    key(":UW.");
    EXPECT_EQ(text(), "one two two three");
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(slot_text(5), "two ");
    sent();
    EXPECT_EQ(screen.row(12), "one two two three");
    EXPECT_EQ(screen.cursor_col(), 5);
}

TEST_F(UndoTest, UndeleteLineWithCountLeavesCopiesAndCursorOnTheFirst) {
    show_text("a\nb\nc\n", 3);
    key(":D@L.");
    ASSERT_EQ(text(), "a\nc\n");
    key("3:UL.");
    EXPECT_EQ(text(), "a\nb\nb\nb\nc\n");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(cursor_line, 2);
    EXPECT_EQ(modified[0], 1);
    sent();
    EXPECT_EQ(screen.row(11), "a");
    EXPECT_EQ(screen.row(12), "b");
    EXPECT_EQ(screen.row(13), "b");
    EXPECT_EQ(screen.row(14), "b");
    EXPECT_EQ(screen.row(15), "c");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 1);
}

TEST_F(UndoTest, UndeleteOfEmptyOrNeverUsedSlotIsSilent) {
    show_text("abc", 4);
    key(":GE@C.");  // at the end: slot 1 becomes an empty text
    ASSERT_EQ(slot_text(1), "");
    error_flag = 0;
    fake.take_output();
    for (const char* cmd : {":UC.", ":UW.", ":UPAG.", "5:USEN."}) {
        key(cmd);
        EXPECT_EQ(text(), "abc") << cmd;
        EXPECT_EQ(error_flag, 0) << cmd;
    }
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(modified[0], 0);
    show_cursor_and_flush();
    EXPECT_EQ(fake.take_output().find("abc"), std::string::npos) << "the line was redrawn";
}

TEST_F(UndoTest, UndoOfWordMovesGoesBackAndForthOverLines) {
    const std::string t = "aa bb\ncc dd\nee ff";
    show_text(t, 1);
    key("6@W");
    ASSERT_EQ(cursor, 13);  // at ee
    ASSERT_EQ(cursor_line, 3);
    key(":UM.");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(cursor_line, 1);
    EXPECT_EQ(error_flag, 0);
    sent();
    EXPECT_EQ(screen.row(12), "aa bb");
    EXPECT_EQ(screen.row(14), "ee ff");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 1);

    // The undo was a movement itself: undoing it goes forward again.
    key(":UM.");
    EXPECT_EQ(cursor, 13);
    EXPECT_EQ(cursor_line, 3);
    sent();
    EXPECT_EQ(screen.row(12), "ee ff");
    EXPECT_EQ(screen.row(10), "aa bb");
    EXPECT_EQ(screen.cursor_col(), 1);
    key(":UM.");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(text(), t);
}

TEST_F(UndoTest, UndoOfFiveWordsForwardThenBackWithinALine) {
    show_text("w1 w2 w3 w4 w5 w6 w7", 4);
    key("5+@W");
    ASSERT_EQ(cursor, 19);
    key(":UM.:UM.");
    EXPECT_EQ(cursor, 19);
    key(":UM.");
    EXPECT_EQ(cursor, 4);
    sent();
    EXPECT_EQ(screen.cursor_col(), 4);
    // A reverse move is undone by a forward one.
    key("-2@W:UM.");
    EXPECT_EQ(cursor, 4);
}

TEST_F(UndoTest, UndoOfMoveAcrossALargeBuffer) {
    std::string t;
    for (int i = 0; i < 5000; ++i) t += "line " + std::to_string(i % 10) + "\n";  // 35000 bytes
    show_text(t, 1);
    key("@EB");
    ASSERT_EQ(cursor, static_cast<TextPos>(t.size()) + 1);
    key(":UM.");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(cursor_line, 1);
    key(":UM.");
    EXPECT_EQ(cursor, static_cast<TextPos>(t.size()) + 1);
    EXPECT_EQ(cursor_line, 5001);
}

struct DeleteUndoCase {
    const char* entity;
    int slot;
};

// UM after D puts the text back from the slot of that D's entity kind.
TEST_F(UndoTest, UndoOfDeleteUsesTheSlotOfTheEntityKind) {
    const std::string t = "Aa bb. Cc dd\nee\n\nff\fgg hh\n";
    const DeleteUndoCase cases[] = {
        {"3@C", 1}, {"@L", 2}, {"@EL", 2}, {"@EB", 3}, {"@W", 5},
        {"@SEN", 9}, {"@PAR", 7}, {"@PAG", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entity);
        reset_pad_state();
        show_text(t, 1);
        key(std::string(":D") + c.entity + ".");
        const std::string rest = text();
        ASSERT_LT(rest.size(), t.size());
        ASSERT_EQ(error_flag, 0);
        key(":UM.");
        EXPECT_EQ(text(), t);
        EXPECT_EQ(cursor, 1);
        EXPECT_EQ(error_flag, 0);
        EXPECT_EQ(slot_text(c.slot), t.substr(0, t.size() - rest.size()));
    }
}

TEST_F(UndoTest, UndoOfSelectRangeDelete) {
    show_text("keep this part", 6);
    key(":SEL.5@C:D@SR.");
    ASSERT_EQ(text(), "keep part");
    key(":UM.");
    EXPECT_EQ(text(), "keep this part");
}

TEST_F(UndoTest, UndoOfParagraphDeleteOnceThenRefused) {
    const std::string t = "first para\nstill first\n\nsecond\n";
    show_text(t, 1);
    key(":D@PAR.");
    ASSERT_EQ(text(), "second\n");
    key(":UM.");
    EXPECT_EQ(text(), t);
    EXPECT_EQ(cursor, 1);
    key(":UM.");
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(text(), t);
    sent();
    EXPECT_EQ(screen.row(24), "Last command cannot be undone");
    EXPECT_EQ(screen.row(12), "first para");
    EXPECT_EQ(screen.row(13), "still first");
    EXPECT_EQ(screen.row(15), "second");
}

TEST_F(UndoTest, UndoOfDeleteTakesItsCount) {
    show_text("x y", 1);
    key(":D@W.2:UM.");
    EXPECT_EQ(text(), "x x y");
}

TEST_F(UndoTest, NothingToUndoAfterOtherCommandsOrAFailedOne) {
    const char* before[] = {
        ":A.",       // a command that is not a deletion
        ":GE@W.",    // a copy changes nothing
        ":UW.",      // an undelete is no deletion
        "-@W",       // a move that fails at the start of the buffer
        ":D-@W.",    // a delete that fails
    };
    for (const char* b : before) {
        SCOPED_TRACE(b);
        show_text("ab cd", 1);
        key(b);
        const std::string after = text();
        const TextPos at = cursor;
        key(":UM.");
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(text(), after);
        EXPECT_EQ(cursor, at);
        sent();
        EXPECT_EQ(screen.row(24), "Last command cannot be undone");
    }
}

// The state a substitution of "a" by "xyz" leaves: the replacement at the
// cursor, the found text in slot 3.
TEST_F(UndoTest, UndoOfSubstitutionTakesOutWholeReplacement) {
    show_text("b xyz c", 3);
    store_string_in_slot(text_slots[3], "a");
    store_string_in_slot(text_slots[6], "xyz");
    undo_kind = 2;
    key(":UM.");
    EXPECT_EQ(text(), "b a c");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(modified[0], 1);
    EXPECT_EQ(slot_text(3), "a");
    EXPECT_EQ(slot_text(6), "xyz");
    sent();
    EXPECT_EQ(screen.row(12), "b a c");
    key(":UM.");
    EXPECT_EQ(error_flag, 1);
}

TEST_F(UndoTest, UndoOfSubstituteCommand) {
    show_text("one cat two cat", 1);
    key(":SUB/cat/tiger/.");
    ASSERT_EQ(text(), "one tiger two cat");
    key(":UM.");
    EXPECT_EQ(text(), "one cat two cat");
    EXPECT_EQ(cursor, 5);
    // With a count only the last replacement comes back.
    show_text("cat cat", 1);
    key("2:SUB/cat/dog/.");
    ASSERT_EQ(text(), "dog dog");
    key(":UM.");
    EXPECT_EQ(text(), "dog cat");
}

// Typing is no command element: what UM would undo from the record of the
// element before it is no longer there to undo.
TEST_F(UndoTest, NothingToUndoAfterTyping) {
    struct Case {
        const char* before;   // the commands, then typing over or after them
        bool replace;
        const char* typed;
        const char* text_after;
    } cases[] = {
        {":SUB/cat/tiger/.", true, "xy", "the xyger sat"},
        {":SUB/cat/tiger/.", false, "xy", "the xytiger sat"},
        {"+2@W", false, "ab", "the cat satab"},
        {"-@W", true, "X", "Xhe cat sat"},
        {":D@W.", false, "z", "the zsat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + (c.replace ? " replace " : " insert ") + c.typed);
        show_text("the cat sat", 5);
        replace_mode = c.replace ? 1 : 0;
        key(c.before);
        ASSERT_EQ(error_flag, 0);
        type(c.typed);
        ASSERT_EQ(text(), c.text_after);
        const TextPos at = cursor;
        key(":UM.");
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(text(), c.text_after);
        EXPECT_EQ(cursor, at);
        sent();
        EXPECT_EQ(screen.row(24), "Last command cannot be undone");
        EXPECT_EQ(screen.row(12), c.text_after);
        replace_mode = 0;
    }
    // A command after the typing is undone as ever.
    show_text("one two three", 1);
    type("x");
    key("+@W");
    ASSERT_EQ(cursor, 6);
    key(":UM.");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(cursor, 2);
}

// Keys through the main loop: typed keys, and typed keys that a learned
// sequence replays, both come after the move that UM would undo.
TEST_F(UndoTest, NothingToUndoAfterKeysTypedOrReplayedThroughTheMainLoop) {
    run(":KA002'+2@W.'");       // Ctrl-B moves two words
    run(":KA004'A002AqAr'");    // Ctrl-D holds Ctrl-B, q and r, learned
    struct Case {
        const char* name;
        const char* keys;
        const char* text_after;
        TextPos cursor_after;
    } cases[] = {
        {"typed", "\x02" "q", "aa bb qcc dd", 8},
        {"replayed", "", "aa bb qrcc dd", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show_text("aa bb cc dd", 1);
        fake.input = c.keys;
        while (!fake.input.empty()) main_iteration();
        if (!*c.keys) {
            key(":LNEA004");
            fake.input = "k";   // not to be read: the keys come from the replay
            for (int i = 0; i < 3; ++i) main_iteration();
            ASSERT_EQ(executing, 0);
            ASSERT_EQ(fake.input, "k");
        }
        ASSERT_EQ(text(), c.text_after);
        ASSERT_EQ(cursor, c.cursor_after);
        key(":UM.");
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(cursor, c.cursor_after);
        EXPECT_EQ(text(), c.text_after);
    }
}

// A move that leaves the cursor where it was (the start of the buffer
// taken forward, its end backward) is undone by not moving either.
TEST_F(UndoTest, UndoOfAMoveThatDidNotMove) {
    for (const char* move : {"+@BB", "-@EB", "+0@W"}) {
        SCOPED_TRACE(move);
        show_text("ab\ncd ef\ngh", 6);
        key(move);
        ASSERT_EQ(error_flag, 0);
        ASSERT_EQ(cursor, 6);
        for (int i = 0; i < 2; ++i) {
            key(":UM.");
            EXPECT_EQ(error_flag, 0);
            EXPECT_EQ(cursor, 6);
            EXPECT_EQ(cursor_line, 2);
            EXPECT_EQ(cursor_column, 3);
        }
        sent();
        EXPECT_EQ(screen.cursor_row(), 12);
        EXPECT_EQ(screen.cursor_col(), 3);
    }
    // The same moves from the other side do move, and come back.
    show_text("ab\ncd ef\ngh", 6);
    key("-@BB");
    ASSERT_EQ(cursor, 1);
    key(":UM.");
    EXPECT_EQ(cursor, 6);
    key("+@EB:UM.");
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(cursor_line, 2);
}

}  // namespace
