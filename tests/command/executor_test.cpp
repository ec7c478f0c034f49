// The command language: elements, counts, groups, conditionals, the else,
// skipping after errors, command names and their arguments.
#include <gtest/gtest.h>
#include <string>
#include "command/executor.h"
#include "command/tables.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "motion/entity.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// Besides the start-up state for each test, this offers a way to fill COM without running it, for
// tests that call the readers directly.
class ExecutorTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
    }
    // The insertion leaves COM at its end, so a test that calls a reader itself must seek first.
    // The text must fit the 16-bit count.
    void load_com(const std::string& s) {
        clear_buffer(com());
        insert_chars(com(), reinterpret_cast<const unsigned char*>(s.data()),
                     static_cast<int16_t>(s.size()));
    }
};

// One command string and the state it must leave. In "^E(:OE/bad/:I/q/)(:I/y/):I/z/" the error
// skips q, the second group then runs because the first failed, and z follows: the text is "yz",
// the message stays "bad", and error is false since the conditional caught it.
struct StringCase {
    const char* commands;
    bool modified;         // the buffer is modified before the string runs
    const char* text;      // the buffer's text afterwards (it starts empty)
    const char* message;   // the message line afterwards
    bool error;            // error_flag afterwards
};

// I inserts its argument at the cursor and moves over it, so the text shows
// which insertions ran and in which order.
const StringCase string_cases[] = {
    {"", false, "", "", false},
    {".:I/a/..:I/b/.", false, "ab", "", false},
    {"3(:I/a/)", false, "aaa", "", false},
    {"2(3(:I/a/):I/b/)", false, "aaabaaab", "", false},
    {"0(:I/a/:OE/stop/)", false, "a", "stop", true},
    {"3:NL", false, "\n\n\n", "", false},
    {"^C(:I/x/|:I/y/)", true, "x", "", false},
    {"^C(:I/x/|:I/y/)", false, "y", "", false},
    {"^c(:I/x/):I/z/", false, "z", "", false},
    {"^E(:OE/bad/:I/q/)(:I/y/):I/z/", false, "yz", "bad", false},
    {"^e(:I/x/)(:I/y/):I/z/", false, "xz", "", false},
    {":OE/e/:I/a/", false, "", "e", true},
    {"|:I/a/", false, "", "", false},
    {":OE/e/|:I/a/", false, "", "e", true},
    // A group reached while skipping stays skipped, else and all.
    {":OE/e/(:I/a/|:I/b/)", false, "", "e", true},
    {"^C((:I/a/|:I/b/))", false, "", "", false},
    {"^C((:I/a/|:I/b/))", true, "a", "", false},
    {"(:OE/in/):I/a/", false, "", "in", true},
    {":I/a/Ab:I/c/", false, "a", "Contents of this key not commands, possible learned input", true},
    {"A013", false, "", "Contents of this key not commands, possible learned input", true},
    {"F010", false, "", "Contents of this key not commands, possible learned input", true},
    {"GA066", false, "", "Contents of this key not commands, possible learned input", true},
    {"B", false, "", "Contents of this key not commands, possible learned input", true},
    {":JOIN", false, "", "Unknown command", true},
    {":JJJJJJJJ", false, "", "Unknown command", true},
    {":", false, "", "Unknown command", true},
    {":nl", false, "\n", "", false},
    {":NLZ:I/a/", false, "\n", "Command syntax error", true},
    {"):I/a/", false, "", "", false},
    {":I/a/)(:I/b/)", false, "a", "", false},
    {"+", false, "", "Command syntax error", true},
    {"3", false, "", "Command syntax error", true},
    {"2+", false, "", "Command syntax error", true},
    {"2+3", false, "", "Command syntax error", true},
    {"+3:I/a/", false, "a", "", false},
    {"x:I/a/", false, "", "Command syntax error", true},
    {"+x:I/a/", false, "", "Command syntax error", true},
    {"^", false, "", "Command syntax error", true},
    {"^X(:I/a/)", false, "", "Command syntax error", true},
    {"^C:I/a/", false, "", "Command syntax error", true},
    {"^E(:I/a/):I/b/", false, "a", "Command syntax error", true},
    {"^E:I/a/", false, "", "Command syntax error", true},
    {":I/a", false, "", "Missing delimiter", true},
    {":I", false, "", "Missing delimiter", true},
    // While skipping, I still takes its argument: the ")" inside it does
    // not close the group, so the error conditional catches the error.
    {"^E(:OE/x/:I/)/)(:I/y/)", false, "y", "x", false},
    {":OE/x/:I/(/:I/b/", false, "", "x", true},
    {"^E(:OE/x/+@F/)/)(:I/y/)", false, "y", "x", false},
    {"^E(:OE/x/:KA001/)/)(:I/y/)", false, "y", "x", false},
    {"^E(:OE/x/:SUB/)/(/)(:I/y/)", false, "y", "x", false},
    {"^E(:OE/x/:CU-2@W)(:I/y/)", false, "y", "x", false},
};

// GoogleTest finds this by the argument's type, so it has to stand in the same namespace as
// StringCase. A failing row is then shown by its command string.
void PrintTo(const StringCase& c, std::ostream* os) { *os << '"' << c.commands << '"'; }

class ExecutorStrings : public ExecutorTest, public ::testing::WithParamInterface<StringCase> {};

// The modified flag decides which branch of ^C runs, so it is set after set_text and right before
// the run. Text, message and flag are checked separately because a caught error leaves its message
// behind with the flag clear.
TEST_P(ExecutorStrings, RunsWhatTheStringSays) {
    const StringCase& c = GetParam();
    set_text("");
    modified[current_main] = c.modified ? 1 : 0;
    run(c.commands);
    EXPECT_EQ(text(), c.text);
    EXPECT_EQ(message_line(), c.message);
    EXPECT_EQ(error_flag != 0, c.error);
}

// Each row becomes a test of its own, so one failing string does not hide the rows after it.
INSTANTIATE_TEST_SUITE_P(Table, ExecutorStrings, ::testing::ValuesIn(string_cases));

// Tests both sides of the limit, with a different delimiter on each.
TEST_F(ExecutorTest, StringArgumentOf128IsTakenAnd129Refused) {
    set_text("");
    run(":I/" + std::string(128, 'x') + "/");
    EXPECT_EQ(text(), std::string(128, 'x'));
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(string_argument_length, 128);

    set_text("");
    run(":I." + std::string(129, 'y') + ".");
    // A refused argument is not inserted in shortened form; the command does nothing to the text.
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(error_flag);
    EXPECT_EQ(message_line(), "Too long command argument");
    // What was taken stays a terminated string of at most 128 characters.
    EXPECT_EQ(std::string(string_argument), std::string(128, 'y'));
}

TEST_F(ExecutorTest, EmptyStringArgumentAndAnyDelimiter) {
    load_com("x|y|z");
    // Position 2 holds the first bar, which becomes the delimiter. Reading y and the closing bar
    // takes positions 3 and 4, so COM ends at 5, on the z.
    seek(com(), 2);
    EXPECT_EQ(read_string_argument(), 1);
    EXPECT_STREQ(string_argument, "y");
    EXPECT_EQ(com().pos, 5);
    load_com("''");
    seek(com(), 1);
    // An empty argument still counts as read: the result is 1, and both quotes are used up.
    EXPECT_EQ(read_string_argument(), 1);
    EXPECT_STREQ(string_argument, "");
    EXPECT_TRUE(com_exhausted());
}

TEST_F(ExecutorTest, ReadNumberStopsAtTheFirstNonDigitAndRefusesWhatExceeds16Bits) {
    load_com("234x");
    seek(com(), 1);
    // read_number expects the first digit in last_char already, with COM standing after it. The
    // result 234 includes that 2.
    last_char = static_cast<unsigned char>(get_next_char(com()));
    EXPECT_EQ(read_number(), 234);
    EXPECT_EQ(last_char, 'x');
    EXPECT_FALSE(error_flag);

    // All the digits are read, so that the element goes on where it should.
    load_com("70000.");
    seek(com(), 1);
    last_char = static_cast<unsigned char>(get_next_char(com()));
    // 70000 is above 32767, so only the stopping place and the error are checked, not the value
    // returned.
    read_number();
    EXPECT_EQ(last_char, '.');
    EXPECT_TRUE(error_flag);
    EXPECT_TRUE(failure_flag);
    EXPECT_EQ(message_line(), "Count too large");
}

// Every name, in upper and in lower case, is recognised at its last letter
// and its arguments are taken right after it.  Run while skipping, so that
// only the argument readers act.
TEST_F(ExecutorTest, EveryCommandNameIsRecognisedWithItsArguments) {
    // Gives a valid argument for each name by the kind it takes: an entity with count and sign, a
    // delimited string, a key, a key with a string for K, or two strings for SUB. A new command
    // with an argument must be added here, or its string in the loop below lacks one.
    auto arguments = [](const std::string& name) -> std::string {
        static const char* entity[] = {"CC", "CD", "CU", "D", "EAP", "GE", "GAP", "SL", "TAD", "TF"};
        static const char* text[] = {"FE", "FG", "FS", "FX", "I", "OE", "OM", "PL", "PR", "PS", "SYS"};
        static const char* key[] = {"LK", "LNE", "LNL", "SK"};
        for (const char* n : entity) if (name == n) return "+3@C";
        for (const char* n : text) if (name == n) return "/a b/";
        for (const char* n : key) if (name == n) return "GF044";
        if (name == "K") return "A001/x/";
        if (name == "SUB") return "/a/b/";
        return "";
    };
    for (const auto& row : command_table) {
        for (bool lower : {false, true}) {
            std::string name = row.name;
            // The shift is right for capital letters only, so the names in command_table must
            // consist of them.
            if (lower)
                for (char& ch : name) ch = static_cast<char>(ch - 'A' + 'a');
            SCOPED_TRACE(name);
            // The argument is looked up by the table's own spelling, since the lists above hold
            // capitals and a lowered name would match none.
            std::string s = ":" + name + arguments(row.name);
            load_com(s);
            error_flag = 0;
            failure_flag = FAILING;
            // The 9 is planted so that finding it in previous_undo_kind shows the old kind was
            // saved, and finding the row's kind in undo_kind shows it was replaced, even while
            // skipping.
            undo_kind = 9;
            execute_commands(1, FAILING);
            EXPECT_FALSE(error_flag) << message_line();
            // An argument reader that took too little would leave text in COM and fail here.
            EXPECT_TRUE(com_exhausted());
            EXPECT_EQ(undo_kind, row.undo_kind);
            EXPECT_EQ(previous_undo_kind, 9);
        }
    }
}

TEST_F(ExecutorTest, UndoKindFollowsTheElements) {
    set_text("abc");
    run_key(":SUB/b/B/");
    EXPECT_EQ(undo_kind, 2);
    run_key(":I/x/");
    EXPECT_EQ(previous_undo_kind, 2);
    EXPECT_EQ(undo_kind, 0);
    run_key(":OE/no/");
    EXPECT_EQ(undo_kind, 0);
    run_key(":SUB/c/d/");   // after the cursor
    EXPECT_EQ(undo_kind, 2);
    run_key(":OE/no/");
    EXPECT_EQ(previous_undo_kind, 2);
    EXPECT_EQ(undo_kind, 0);
}

TEST_F(ExecutorTest, EntityMoveRecordsItsDistance) {
    set_text("one\ntwo\nthree");
    run("+5@C");
    EXPECT_EQ(undo_kind, 1);
    EXPECT_EQ(move_distance_chars, 5);
    EXPECT_EQ(move_distance_lines, 1);
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(cursor_line, 2);
    run("-2@C");
    EXPECT_EQ(move_distance_chars, -2);
    EXPECT_EQ(move_distance_lines, -1);
    EXPECT_EQ(cursor, 4);
    // A failing move leaves kind 0 for UM.
    run("-9@L");
    EXPECT_EQ(undo_kind, 0);
}

// Words start at 1, 4, 7, 10 and so on, three apart. A count before the sign multiplies the one
// after it: "2+3@W" moves six words, from 1 to 19.
TEST_F(ExecutorTest, EntityMovesWithCountsAndSigns) {
    const std::string words = "aa bb cc dd ee ff gg hh\n";
    struct Case {
        const char* commands;
        TextPos from;
        TextPos to;
    };
    const Case cases[] = {
        {"3(+@W)", 1, 10}, {"3+@W", 1, 10}, {"2+3@W", 1, 19}, {"+@W", 1, 4}, {"-@W", 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        set_text(words);
        // Puts the cursor at the starting place by a character move, "+6@C" for 7. The assertion
        // ends the test if that fails, since the move under test would then start from the wrong
        // place.
        run("+" + std::to_string(c.from - 1) + "@C");
        ASSERT_EQ(cursor, c.from);
        run(c.commands);
        EXPECT_EQ(cursor, c.to);
        EXPECT_FALSE(error_flag);
    }
}

// The lines start at 1, 4, 7 and 10, and the cursor is put at 11, inside the fourth. The first
// step back only reaches that line's own start at 10, the second reaches 7.
TEST_F(ExecutorTest, MinusTwoLinesGoesBackWhateverTheCurrentDirection) {
    for (int16_t dir : {1, -1}) {
        set_text("l1\nl2\nl3\nl4\n");
        current_direction = 1;
        run("+3@L+1@C");
        ASSERT_EQ(cursor, 11);
        // Set only after the cursor is in place, so that the signed move is the one run under each
        // direction.
        current_direction = dir;
        run("-2@L");
        EXPECT_EQ(cursor, 7) << "direction " << dir;
        EXPECT_EQ(cursor_line, 3);
    }
    // Without a sign the current direction counts.
    set_text("l1\nl2\nl3\n");
    current_direction = 1;
    // The first move goes two lines forward from 1 to 7. With the direction turned, the same
    // command without a count goes back one line to 4.
    run("2@L");
    EXPECT_EQ(cursor, 7);
    current_direction = -1;
    run("@L");
    EXPECT_EQ(cursor, 4);
}

// A count of 0 repeats the group until something fails. The text has 13 characters, so the cursor
// stops at 14, the end of the buffer, and the failure there also skips the insertion after the
// group.
TEST_F(ExecutorTest, CountZeroGroupRunsToTheEndOfTheBuffer) {
    set_text("one two three");
    run("0(+@W):I/never/");
    EXPECT_EQ(cursor, 14);
    EXPECT_EQ(text(), "one two three");
    EXPECT_EQ(message_line(), "End of buffer reached");
    EXPECT_TRUE(error_flag);
}

// After the first a, the error skips b, the second repetition of the outer group and c, so a
// single a is left.
TEST_F(ExecutorTest, ErrorInsideAGroupSkipsEveryEnclosingLevel) {
    set_text("");
    run("2(:I/a/(:OE/deep/):I/b/):I/c/");
    EXPECT_EQ(text(), "a");
    EXPECT_EQ(message_line(), "deep");
}

TEST_F(ExecutorTest, EachElementResetsThePageReadCounter) {
    set_text("");
    // Starts from a nonzero value, so that a missing reset would show.
    page_read_counter = 7;
    run(".");
    EXPECT_EQ(page_read_counter, 0);
}

TEST_F(ExecutorTest, RangeAtCursor) {
    set_text("abc\ndef");
    run("+5@C");
    // Count and direction get values other than 1 beforehand, so the checks below prove that the
    // call sets both.
    entity_count = 4;
    entity_direction = -1;
    set_range_at_cursor();
    EXPECT_EQ(entity_range.start, 6);
    EXPECT_EQ(entity_range.end, 6);
    EXPECT_EQ(entity_range.start_line, 2);
    EXPECT_EQ(entity_range.end_line, 2);
    EXPECT_EQ(entity_count, 1);
    EXPECT_EQ(entity_direction, 1);
    // The call also leaves the buffer itself standing at the cursor.
    EXPECT_EQ(current_buffer->pos, 6);
}

}  // namespace
