// Substitution with SUB and NS: the slots they keep, counts and directions,
// what the screen shows afterwards, and undoing the last replacement.
#include <string>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "motion/entity.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/screen_fixture.h"

namespace {

const char* const END = "End of buffer reached";

class SubstituteTest : public ScreenEditorTest {
protected:
    SubstituteTest() : ScreenEditorTest(false) {}

    // '|' marks the cursor.
    void place(const std::string& marked) {
        std::string t = marked;
        std::size_t at = t.find('|');
        if (at != std::string::npos) t.erase(at, 1);
        set_text(t);
        place_cursor(at == std::string::npos ? 1 : static_cast<TextPos>(at) + 1);
    }

    // The text drawn in the window, as a person would see it before typing.
    void show(const std::string& marked) {
        place(marked);
        redraw_lines(window_top, window_bottom);
        sent();
    }

    // What the output since the last look wrote on the message line.
    std::string message_line() {
        show_cursor_and_flush();
        std::string out = fake.take_output();
        screen.feed(out);
        Screen fresh(24, 80, false);
        fresh.feed(out);
        return fresh.row(24);
    }
};

TEST_F(SubstituteTest, ReplacesTheNextOccurrencesOfAnyCaseFromTheCursorOn) {
    show("|cat x Cat y CAT z cat");
    tracked_positions[0][1] = 18;  // a mark on the z
    run("3:SUB/cat/dog/");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(text(), "dog x dog y dog z cat");
    EXPECT_EQ(cursor, 13);
    EXPECT_EQ(cursor_column, 13);
    EXPECT_EQ(slot_text(0), "cat");
    EXPECT_EQ(slot_text(6), "dog");
    EXPECT_EQ(slot_text(3), "CAT");
    EXPECT_EQ(tracked_positions[0][1], 18);
    EXPECT_EQ(modified[0], 1);
    sent();
    EXPECT_EQ(screen.row(12), "dog x dog y dog z cat");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 13);
    EXPECT_EQ(screen.row(24), "");
}

TEST_F(SubstituteTest, EmptyArgumentsKeepTheStringsBefore) {
    place("|a cat");
    run(":SUB/cat/dog/");
    EXPECT_EQ(text(), "a dog");

    place("|one cat two x");
    run(":SUB//bird/");
    EXPECT_EQ(text(), "one bird two x");
    EXPECT_EQ(slot_text(0), "cat");
    run(":SUB/x//");
    EXPECT_EQ(text(), "one bird two bird");
    EXPECT_EQ(slot_text(6), "bird");
    EXPECT_EQ(slot_text(3), "x");
}

TEST_F(SubstituteTest, ReverseWorksBackwardFromTheCursor) {
    store_string_in_slot(text_slots[0], "cat");
    store_string_in_slot(text_slots[6], "dog");
    struct Row {
        const char* name;
        const char* before;
        const char* commands;
        const char* after;
        TextPos cursor;
    } rows[] = {
        {"a count", "cat a cat b cat|", "-2:NS", "cat a dog b dog", 7},
        {"one at the cursor", "cat |cat", "-:NS", "cat dog", 5},
        {"one at position 1", "|cat", "-:NS", "dog", 1},
        {"the direction of B", "cat| cat", ":B:NS", "dog cat", 1},
        {"a sign overrides the direction", "cat |cat", ":B+:NS", "cat dog", 5},
        {"past a candidate cut off by the end", "cat xca|", "-:NS", "dog xca", 1},
        {"past a cut-off candidate of the other case", "cat\nCAT XC|", "-2:NS", "dog\ndog XC", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        current_direction = 1;
        error_flag = 0;
        place(r.before);
        run(r.commands);
        EXPECT_EQ(error_flag, 0);
        EXPECT_EQ(text(), r.after);
        EXPECT_EQ(cursor, r.cursor);
    }
}

// Each later search starts one character after the start of the replacement,
// so the search string inside it is found again; the count ends it.
TEST_F(SubstituteTest, ReplacementHoldingTheSearchStringIsBoundedByTheCount) {
    place("|a cat.");
    run("200:SUB/cat/xcat/");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(text(), "a " + std::string(200, 'x') + "cat.");
    EXPECT_EQ(cursor, 202);
    EXPECT_EQ(slot_text(3), "cat");
}

TEST_F(SubstituteTest, SearchFailureEndsTheCommandAndKeepsTheReplacements) {
    show("|cat cat");
    run("5:SUB/cat/dog/");
    EXPECT_EQ(message_line(), END);
    EXPECT_EQ(text(), "dog dog");
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(modified[0], 1);

    // Nothing found: the buffer is not changed and not marked modified.
    clear_modified();
    place("|bird");
    run("2:SUB/cat/dog/");
    EXPECT_EQ(message_line(), END);
    EXPECT_EQ(text(), "bird");
    EXPECT_EQ(modified[0], 0);
    run(":UM");
    EXPECT_EQ(message_line(), "Last command cannot be undone");
    EXPECT_EQ(text(), "bird");
}

TEST_F(SubstituteTest, UndoPutsTheLastReplacedOccurrenceBack) {
    place("|Cat cat x");
    run("2:SUB/cat/doggy/");
    EXPECT_EQ(text(), "doggy doggy x");
    run(":UM");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(text(), "doggy cat x");
    EXPECT_EQ(cursor, 7);
    run("+@EB:UU");
    EXPECT_EQ(text(), "doggy cat xcat");
}

// A search string and a replacement that span lines: the window scrolls
// with the text and shows it as it now is.
TEST_F(SubstituteTest, LineEndsInTheOccurrenceAndTheReplacementShowOnTheScreen) {
    show("|one\ntwo b\nc three\nfour\nfive");
    run(":SUB/B\nC/X\nY\nZ/");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(text(), "one\ntwo X\nY\nZ three\nfour\nfive");
    EXPECT_EQ(cursor, 9);
    EXPECT_EQ(cursor_line, 2);
    EXPECT_EQ(cursor_column, 5);
    sent();
    const char* rows[] = {"one", "two X", "Y", "Z three", "four", "five", ""};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(screen.row(11 + i), rows[i]) << "row " << 11 + i;
    EXPECT_EQ(screen.row(10), "");
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_col(), 5);
}

// Chosen: with no replacement ever set, each repetition deletes an
// occurrence, as an empty replacement would.
TEST_F(SubstituteTest, NoReplacementEverSetDeletesEachOccurrence) {
    place("|cat a cat b cat");
    run("2:SUB/cat//");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(text(), " a  b cat");
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(slot_text(3), "cat");
    EXPECT_EQ(slot_text(6), "<unset>");
    EXPECT_EQ(modified[0], 1);
    run(":UM");
    EXPECT_EQ(text(), " a cat b cat");
}

// Chosen: with no search string ever set there is nothing to replace, and
// the command does nothing; UM then has nothing to undo.
TEST_F(SubstituteTest, NoSearchStringEverSetDoesNothing) {
    store_string_in_slot(text_slots[6], "dog");
    store_string_in_slot(text_slots[3], "old");
    place("ab|c");
    run("3:NS");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(message_line(), "");
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(slot_text(3), "old");
    EXPECT_EQ(modified[0], 0);
    run(":UM");
    EXPECT_EQ(message_line(), "Last command cannot be undone");
    EXPECT_EQ(text(), "abc");
}

TEST_F(SubstituteTest, ArgumentsAreReadWhileSkippingAndTheirErrorsStopIt) {
    struct Row {
        const char* name;
        const char* commands;
        const char* message;
        TextPos cursor;
    } rows[] = {
        {"skipped", "^C(:SUB/cat/dog/|+@C)", "", 2},
        {"second string cut off", ":SUB/cat/dog", "Missing delimiter", 1},
        {"first string cut off", ":SUB/cat", "Missing delimiter", 1},
        {"no strings", ":SUB", "Missing delimiter", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        error_flag = 0;
        place("|cat");
        clear_modified();
        run(r.commands);
        EXPECT_EQ(message_line(), r.message);
        EXPECT_EQ(text(), "cat");
        EXPECT_EQ(cursor, r.cursor);
        EXPECT_EQ(slot_text(6), "<unset>");
        EXPECT_EQ(modified[0], 0);
    }
    EXPECT_EQ(slot_text(0), "cat") << "the first string of a command that ran is kept";
}

}  // namespace
