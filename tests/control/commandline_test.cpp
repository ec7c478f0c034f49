// The command line: switches, start lines and file names; the editor's own
// files looked up through LUMO.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "control/control.h"
#include "files/loadsave.h"
#include "support/editor_fixture.h"

namespace {

struct Parsed {
    int16_t journaling, eof_mark, backup_copies, initial_line;
    std::string input, output;   // "-" for absent
};

class CommandLineTest : public EditorTest {
protected:
    std::vector<std::string> storage;
    std::vector<char*> argv;

    // Builds an argument array as main would get it, runs the parser and gathers the globals it
    // sets. storage and argv are members because file_bindings keeps pointers to the strings,
    // which would dangle if they were locals.
    Parsed parse(std::vector<std::string> args) {
        storage = std::move(args);
        storage.insert(storage.begin(), "lumo");
        argv.clear();
        // storage has to be complete by now: adding a string later could move the others and leave
        // the pointers in argv dangling.
        for (auto& s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        parse_command_line(static_cast<int>(storage.size()), argv.data());
        // A dash can stand for a null name because a lone - on the command line is refused and so
        // cannot be a file name.
        auto name = [](const char* p) { return p ? std::string(p) : std::string("-"); };
        return {journaling, eof_mark, backup_copies, initial_line,
                name(file_bindings[0].input_name), name(file_bindings[0].output_name)};
    }
};

struct Accepted {
    std::vector<std::string> args;
    Parsed expect;
};

TEST_F(CommandLineTest, AcceptedCommandLines) {
    // The numbers are journaling, eof_mark, backup_copies and the start line. -j and -b turn their
    // setting off, while -e turns its own on. The lower-case letters accept more text after them,
    // the capitals do not: -jfoo passes here, -Jfoo is refused below. A single file name serves as
    // both input and output.
    const std::vector<Accepted> cases = {
        {{}, {1, 0, 1, 1, "-", "-"}},
        {{"a.txt"}, {1, 0, 1, 1, "a.txt", "a.txt"}},
        {{"a.txt", "b.txt"}, {1, 0, 1, 1, "a.txt", "b.txt"}},
        {{"-j"}, {0, 0, 1, 1, "-", "-"}},
        {{"-jfoo"}, {0, 0, 1, 1, "-", "-"}},
        {{"-jx"}, {0, 0, 1, 1, "-", "-"}},
        {{"-J"}, {0, 0, 1, 1, "-", "-"}},
        {{"-e"}, {1, 1, 1, 1, "-", "-"}},
        {{"-eanything"}, {1, 1, 1, 1, "-", "-"}},
        {{"-E"}, {1, 1, 1, 1, "-", "-"}},
        {{"-b"}, {1, 0, 0, 1, "-", "-"}},
        {{"-B"}, {1, 0, 0, 1, "-", "-"}},
        {{"-bak"}, {1, 0, 0, 1, "-", "-"}},
        {{"-25", "a.txt"}, {1, 0, 1, 25, "a.txt", "a.txt"}},
        {{"a.txt", "-25"}, {1, 0, 1, 25, "a.txt", "a.txt"}},
        {{"-1"}, {1, 0, 1, 1, "-", "-"}},
        {{"-007"}, {1, 0, 1, 7, "-", "-"}},
        // The last start line wins; switches may repeat.
        {{"-5", "-j", "-9", "-j"}, {0, 0, 1, 9, "-", "-"}},
        {{"-32767"}, {1, 0, 1, 32767, "-", "-"}},
        // Beyond what a 16-bit line number holds: the largest one, never a
        // wrapped (negative or zero) value.
        {{"-65536"}, {1, 0, 1, 32767, "-", "-"}},
        {{"-99999999999"}, {1, 0, 1, 32767, "-", "-"}},
        {{"-j", "-e", "-b", "in.txt", "out.txt"}, {0, 1, 0, 1, "in.txt", "out.txt"}},
    };
    for (const auto& c : cases) {
        // The settings are globals, so without the reset a -j in one case would leave journaling
        // at 0 for the next.
        reset_editor_state();
        std::string shown;
        for (auto& a : c.args) shown += "'" + a + "' ";
        SCOPED_TRACE(shown);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.journaling, c.expect.journaling);
        EXPECT_EQ(p.eof_mark, c.expect.eof_mark);
        EXPECT_EQ(p.backup_copies, c.expect.backup_copies);
        EXPECT_EQ(p.initial_line, c.expect.initial_line);
        EXPECT_EQ(p.input, c.expect.input);
        EXPECT_EQ(p.output, c.expect.output);
    }
}

TEST_F(CommandLineTest, FileNamesAreTheArgumentStringsThemselves) {
    parse({"a.txt", "b.txt"});
    // Compares addresses, not text: the binding points at the argument itself, so the argument
    // strings have to outlive it. The files start at index 1, after the program name.
    EXPECT_EQ(file_bindings[0].input_name, argv[1]);
    EXPECT_EQ(file_bindings[0].output_name, argv[2]);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(file_bindings[i].input_name, nullptr);
        EXPECT_EQ(file_bindings[i].output_name, nullptr);
    }
}

struct Refused {
    std::vector<std::string> args;
    const char* message;
};

using CommandLineDeathTest = CommandLineTest;

// Googletest runs suites whose names end in DeathTest before the others. Each parse happens in a
// child process, so the globals of this one stay as they were and need no reset between cases.
TEST_F(CommandLineDeathTest, RefusedCommandLinesAreFatal) {
    const std::vector<Refused> cases = {
        {{"-0"}, "Illegal argument"},
        {{"-000"}, "Illegal argument"},
        {{"-"}, "Illegal argument"},
        {{"-2x"}, "Illegal argument"},
        {{"-Jfoo"}, "Illegal argument"},
        {{"-Jx"}, "Illegal argument"},
        {{"-Ex"}, "Illegal argument"},
        {{"-Bx"}, "Illegal argument"},
        {{"-x"}, "Illegal argument"},
        {{"--25"}, "Illegal argument"},
        {{"a", "b", "c"}, "Too many file arguments"},
        // Taken in order: the first bad argument decides.
        {{"a", "b", "c", "-0"}, "Too many file arguments"},
        {{"-0", "a", "b", "c"}, "Illegal argument"},
    };
    // EXPECT_EXIT matches its pattern against the child's stderr, so the captured terminal output
    // has to be sent there on exit.
    fake.output_to_stderr_on_exit = true;
    for (const auto& c : cases) {
        std::string shown;
        for (auto& a : c.args) shown += "'" + a + "' ";
        SCOPED_TRACE(shown);
        // Before the terminal is set up: the message still goes to the top
        // left, after the bell.
        std::string expect = std::string("\x1b\\[1;1H\a") + "Fatal Lumo error: " + c.message +
                             ": Session aborted$";
        // The exit code is 0 even for a fatal error. The pattern is a regular expression: the
        // bracket of the cursor sequence is escaped, and the closing $ lets nothing follow the
        // message.
        EXPECT_EXIT(parse(c.args), ::testing::ExitedWithCode(0), expect);
    }
}

TEST_F(CommandLineTest, LocateEditorFileWithAndWithoutLumo) {
    EXPECT_EQ(locate_editor_file("Lumokeys.Txt"), "Lumokeys.Txt");
    fake.env["LUMO"] = "/opt/lumo/";
    EXPECT_EQ(locate_editor_file("Lumokeys.Txt"), "/opt/lumo/Lumokeys.Txt");
    // No separator is added: the value is a plain prefix.
    fake.env["LUMO"] = "/opt/lumo";
    EXPECT_EQ(locate_editor_file("ruler0.txt"), "/opt/lumoruler0.txt");
    // Read afresh on every call.
    fake.env.erase("LUMO");
    EXPECT_EQ(locate_editor_file("ruler0.txt"), "ruler0.txt");
    // A value as long as a path can be is never cut.
    std::string deep(4000, 'd');
    // 4000 letters, the slash and the 12 characters of the name make a path of 4013 characters,
    // which has to come back whole.
    fake.env["LUMO"] = deep + "/";
    EXPECT_EQ(locate_editor_file("LUMOHELP.TXT"), deep + "/LUMOHELP.TXT");
}

}  // namespace
