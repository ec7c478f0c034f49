// Input that nests (groups, conditionals, command files, key definitions) and
// counts too large for their 16 bits: each is refused with an error, the rest
// of the string is skipped in step, and the editor goes on.
#include <gtest/gtest.h>
#include <string>
#include "command/executor.h"
#include "control/buffers.h"
#include "control/mainloop.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

const char* const TOO_DEEP = "Commands nested too deeply";

class NestingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        term_setup();
        screen_reset();
    }
    static std::string groups(int depth, const std::string& inside) {
        return std::string(depth, '(') + inside + std::string(depth, ')');
    }
};

TEST_F(NestingTest, GroupsAsDeepAsTheLimitRunAndOneMoreIsRefused) {
    // The string itself is one level; each group adds one.
    run_key(groups(MAX_NESTING - 1, ":I/a/") + ":I/b/");
    EXPECT_EQ(text(), "ab");
    EXPECT_FALSE(error_flag);

    set_text("");
    run_key(groups(MAX_NESTING, ":I/a/") + ":I/b/");
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(error_flag);
    EXPECT_EQ(message_line(), TOO_DEEP);
}

// Far deeper than any stack holds frames for, in every form that nests.
TEST_F(NestingTest, VeryDeepNestingIsAnErrorAndTheEditorGoesOn) {
    const int deep = 150000;
    std::string conditionals;
    for (int i = 0; i < deep; ++i) conditionals += "^C(";
    const std::string cases[] = {
        groups(deep, ":I/a/") + ":I/b/",
        std::string(deep, '(') + ":I/a/",   // never closed
        "0" + groups(deep, ":I/a/"),
        conditionals + ":I/a/",
    };
    for (const std::string& s : cases) {
        SCOPED_TRACE(s.substr(0, 8));
        set_text("");
        fake.take_output();
        run_key(s);
        EXPECT_EQ(text(), "");
        EXPECT_TRUE(error_flag);
        EXPECT_EQ(message_line(), TOO_DEEP);
        run_key(":I/c/");
        EXPECT_EQ(text(), "c") << "the next string runs as usual";
    }
    modified[current_main] = 1;
    set_text("");
    fake.take_output();
    run_key(conditionals + ":I/a/");
    EXPECT_EQ(text(), "");
    EXPECT_EQ(message_line(), TOO_DEEP);

    // Error conditionals catch the error, one after the other, and then find
    // no second group: the string still ends in an error.
    std::string catching;
    for (int i = 0; i < deep; ++i) catching += "^E(";
    set_text("");
    run_key(catching + ":I/a/");
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(error_flag);
}

// The too deep group is still read to its end, arguments and all, so an error
// conditional around it catches the error and the string goes on after it.
TEST_F(NestingTest, ErrorConditionalCatchesTooDeepNestingInStep) {
    const std::string deep = groups(MAX_NESTING + 50, ":I/)/^C(:I/(/)|:I/x/");
    run_key("^E(" + deep + ")(:I/caught/):I/after/");
    EXPECT_EQ(text(), "caughtafter");
    EXPECT_FALSE(error_flag);
}

TEST_F(NestingTest, CommandFileThatRunsItselfIsStopped) {
    write_file("self.txt", ":I/s/:FX/self.txt/\r\n");
    run_key(":FX/self.txt/:I/after/");
    EXPECT_EQ(message_line(), TOO_DEEP);
    // The string is one level and every file's line one more.
    EXPECT_EQ(text(), std::string(MAX_NESTING - 1, 's'));
    EXPECT_EQ(com().length, 0) << "every file's lines are taken out of COM again";
    run_key(":I/c/");
    EXPECT_EQ(text(), std::string(MAX_NESTING - 1, 's') + "c");
    EXPECT_FALSE(error_flag);
}

TEST_F(NestingTest, CommandFilesAFewHundredDeepRun) {
    const int files = 300;
    for (int i = 0; i < files; ++i) {
        std::string line = i + 1 < files ? ":FX/f" + std::to_string(i + 1) + ".txt/" : ":I/end/";
        write_file("f" + std::to_string(i) + ".txt", ":I/" + std::string(1, 'a' + i % 26) + "/" + line + "\n");
    }
    run_key(":FX/f0.txt/");
    EXPECT_FALSE(error_flag);
    std::string expected;
    for (int i = 0; i < files; ++i) expected += static_cast<char>('a' + i % 26);
    EXPECT_EQ(text(), expected + "end");
}

// A key bound with LK to deeply nested text reaches the executor the same way.
TEST_F(NestingTest, KeyLoadedWithDeepNestingReportsTheErrorWhenPressed) {
    set_text(groups(100000, ":I/a/") + ".");
    run_key(":LKA001");
    ASSERT_FALSE(error_flag);
    set_text("");
    fake.take_output();
    fake.input = "\x01";
    main_iteration();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(message_line(), TOO_DEEP);
    fake.input = "x";
    main_iteration();
    EXPECT_EQ(text(), "x");
}

struct CountCase {
    const char* commands;
    const char* text;      // from an empty buffer
    const char* message;
    bool error;            // error_flag afterwards
};

// A count that does not fit is refused, not wrapped (65536 would be 0 and
// repeat without end); the element it belongs to is read and skipped.
TEST_F(NestingTest, CountsBeyond16BitsAreRefused) {
    const CountCase cases[] = {
        {"65536(:I/a/):I/b/", "", "Count too large", true},
        {"32768:I/a/", "", "Count too large", true},
        {"99999999999999999999(:I/a/)", "", "Count too large", true},
        {"+40000@C:I/a/", "", "Count too large", true},
        {"-40000:I/a/", "", "Count too large", true},
        // Sign and count twice: the product is the count.
        {"200+200@C:I/a/", "", "Count too large", true},
        {"2+20000@C:I/a/", "", "Count too large", true},
        // The count of an entity argument.
        {":I/xy/:D70000@C:I/a/", "xy", "Count too large", true},
        {":I/xy/:D-70000@C:I/a/", "xy", "Count too large", true},
        // Read in step: the refused element's argument is not taken for
        // elements, and an error conditional catches the refusal (its
        // message stays shown).
        {"^E(65536:I/(/)(:I/c/):I/d/", "cd", "Count too large", false},
        {"^E(:GE70000@F/)/)(:I/c/):I/d/", "cd", "Count too large", false},
        // An earlier error keeps its message.
        {":OE/first/65536(:I/a/)", "", "first", true},
        // What fits is taken.
        {"32767:LI:I/a/", "a", "", false},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.commands);
        set_text("");
        fake.take_output();
        indent_column = 1;
        run_key(c.commands);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_EQ(error_flag != 0, c.error);
    }
    EXPECT_EQ(indent_column, 132) << "the last case's count was taken";
    run_key("32768:LD");
    EXPECT_EQ(indent_column, 132) << "a refused count does nothing";
}

}  // namespace
