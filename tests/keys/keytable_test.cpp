// The key definition file, key specifiers and the expansion of key strings.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "command/executor.h"
#include "control/buffers.h"
#include "control/mainloop.h"
#include "display/status.h"
#include "display/terminal.h"
#include "files/loadsave.h"
#include "keys/keytable.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// Runs key files and command strings through the editor's own reader and expander and compares
// what comes back. A definition goes from keys.txt through read_keys into PAD, where a slot
// records its start and length, and definition reads it back through that slot. A command string
// goes through load_com into COM, where expand_command_string rewrites it while prompts take their
// keys from fake.input. Messages and echoes are checked on a picture of the screen built from the
// terminal output. PAD and the slots carry over between reads, so a test that reads several files
// resets them in between.
class KeyTableTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
    }
    static KeyCode key(int code, int prefix = 0, int function = 0) {
        KeyCode k;
        k.code = static_cast<int16_t>(code);
        k.prefix_flag = static_cast<int16_t>(prefix);
        k.function_key_flag = static_cast<int16_t>(function);
        return k;
    }
    // The definition of a key, "" when unprogrammed.
    std::string definition(const KeyCode& k) {
        // A key outside the tables has a null slot and is treated like an unprogrammed one. PAD
        // positions count from 1 and substr from 0, so a definition with start 1 and length 5 is
        // characters 0 to 4.
        PadSlot* s = key_definition_slot(k);
        if (!s || s->length == 0) return "";
        std::string t = text_of(pad());
        return t.substr(s->start - 1, s->length);
    }
    bool programmed(const KeyCode& k) {
        PadSlot* s = key_definition_slot(k);
        return s && s->length != 0;
    }
    // The flag is cleared just before the read, so a later check speaks for this file alone. PAD
    // and the slots are left to the caller to reset.
    void read_keys(const std::string& bytes) {
        write_file("keys.txt", bytes);
        error_flag = 0;
        read_key_file("keys.txt");
    }
    Screen& screen() {
        // Without the flush, bytes still held by the terminal layer would be missing from the
        // picture. The picture itself lasts for the whole test, so a row keeps its text until
        // later output overwrites it.
        term_flush();
        shown.feed(fake.take_output());
        return shown;
    }
    void load_com(const std::string& s) {
        clear_buffer(com());
        insert_chars(com(), reinterpret_cast<const unsigned char*>(s.data()),
                     static_cast<int16_t>(s.size()));
    }
    // Expands s as a dispatched key's string would be, with input the
    // keys the user types; returns COM afterwards.
    std::string expand(const std::string& s, const std::string& input = "") {
        load_com(s);
        // The keys must be queued before the expansion starts, because the prompts read them while
        // it runs.
        fake.input = input;
        error_flag = 0;
        expand_command_string(1);
        return text_of(com());
    }
    Screen shown;
};

TEST_F(KeyTableTest, DefinitionsAreStoredByteForByteInFileOrder) {
    // The comment line and the empty GF044 add nothing to PAD, so the definitions lie back to
    // back: A009 takes positions 1 to 6, F027 7 to 11, GA066 12 to 18 and A001 19 to 23. The space
    // after F027 belongs to its definition.
    read_keys("; the keys\r\nA009:I/\t/.\r\nF027 -@L.\r\nGA066:OM/b/.\nGF044\nA001x \x01 y");
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(definition(key(9)), ":I/\t/.");
    EXPECT_EQ(definition(key(27, 0, 1)), " -@L.");
    EXPECT_EQ(definition(key(66, 1, 0)), ":OM/b/.");
    EXPECT_FALSE(programmed(key(44, 1, 1)));
    EXPECT_EQ(definition(key(1)), "x \x01 y");   // the last line has no line feed
    EXPECT_EQ(text_of(pad()), ":I/\t/. -@L.:OM/b/.x \x01 y");
}

TEST_F(KeyTableTest, TextFileConventionLoneCrStaysCtrlZEnds) {
    // The literal is split after \x1a because the A that follows is a hex digit and would become
    // part of the escape.
    read_keys("A001a\rb\r\nA002c\r\n\x1a" "A003d\n");
    EXPECT_EQ(definition(key(1)), "a\rb");
    EXPECT_EQ(definition(key(2)), "c");
    EXPECT_FALSE(programmed(key(3)));
}

// Pairs an input with the message it must give; it serves both bad key file lines and malformed
// tokens.
struct BadLine {
    const char* line;
    const char* message;
};

// Each bad line reports its error, defines nothing, and the next line is read.
TEST_F(KeyTableTest, BadLinesReportAndReadingGoesOn) {
    // Numbers need three digits, up to 127 for A and GA and up to 48 for F and GF, so A12 is too
    // short and F049 one too high. Letters count only in upper case and from the first column,
    // which is why a001x and the line with a leading space are bad definitions, not bad numbers.
    const BadLine cases[] = {
        {"A200x", "Bad key number"},  {"F049x", "Bad key number"},  {"A1x3x", "Bad key number"},
        {"A12", "Bad key number"},    {"A", "Bad key number"},      {"GA128", "Bad key number"},
        {"GF100", "Bad key number"},  {"X001x", "Bad key definition"},
        {"", "Bad key definition"},   {"G", "Bad key definition"},  {"GX001x", "Bad key definition"},
        {"a001x", "Bad key definition"}, {" A001x", "Bad key definition"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this reset the A005 of the case before would still be defined, so the new one
        // would be refused as a duplicate, and PAD would not hold just the two characters of "ok".
        reset_pad_state();
        clear_buffer(pad());
        read_keys(std::string(c.line) + "\r\nA005ok\r\n");
        EXPECT_TRUE(error_flag);
        EXPECT_EQ(screen().row(24), c.message);
        EXPECT_EQ(definition(key(5)), "ok");
        EXPECT_EQ(pad().length, 2) << "the bad line stored something";
    }
}

TEST_F(KeyTableTest, SecondDefinitionOfAKeyIsRefusedAndTheFirstKept) {
    // The two A010 lines come after the refused one and report nothing, so its message is still on
    // row 24 at the end.
    read_keys("A009first\nA009second\nA010\nA010now\n");
    EXPECT_EQ(screen().row(24), "Key defined twice in key definition file");
    EXPECT_EQ(definition(key(9)), "first");
    // An empty definition leaves the key unprogrammed, so it may come again.
    EXPECT_EQ(definition(key(10)), "now");
    EXPECT_EQ(text_of(pad()), "firstnow");
}

TEST_F(KeyTableTest, LongLinesAreReadInPiecesOf127) {
    // 4 + 123 characters fill the first piece; the rest is a line of its own.
    std::string def(123, 'x');
    // The last x is character 127, so F002yy opens the next piece and counts as a definition
    // although no line feed stands before it.
    read_keys("A001" + def + "F002yy\r\nA003z\r\n");
    EXPECT_FALSE(error_flag);
    EXPECT_EQ(definition(key(1)), def);
    EXPECT_EQ(definition(key(2, 0, 1)), "yy");
    EXPECT_EQ(definition(key(3)), "z");
    // A continuation that is no definition is reported like any bad line.
    reset_pad_state();
    clear_buffer(pad());
    // Here the second piece is "tail", which starts with no key letter. The first piece was
    // already stored by then, so A001 keeps its 123 characters.
    read_keys("A001" + def + "tail\nA004w\n");
    EXPECT_EQ(screen().row(24), "Bad key definition");
    EXPECT_EQ(definition(key(1)), def);
    EXPECT_EQ(definition(key(4)), "w");
}

TEST_F(KeyTableTest, MissingFileIsFatal) {
    // EXPECT_EXIT runs the call in a child process and matches the text against its standard
    // error, so the fake terminal's output has to be sent there.
    fake.output_to_stderr_on_exit = true;
    EXPECT_EXIT(read_key_file("no-such-keys.txt"), [](int) { return true; },
                "Could not open key definition file");
}

TEST_F(KeyTableTest, KeySpecifiersAndSlots) {
    struct Case {
        KeyCode k;
        const char* specifier;
    };
    // Letters are folded to upper case: b is 98 but is written as 066, the number of B, with or
    // without the prefix, while { keeps its 123. Writing does not check the table range, so 200
    // gives A200 although no slot exists for it.
    const Case cases[] = {
        {key(13), "A013"},         {key(27, 0, 1), "F027"},     {key('b', 1), "GA066"},
        {key('b'), "A066"},        {key('B', 1), "GA066"},      {key(44, 1, 1), "GF044"},
        {key(200), "A200"},        {key('{'), "A123"},
    };
    for (const Case& c : cases) {
        // The longest specifier here, such as GA066, needs five characters and a terminating zero.
        char out[8];
        write_key_specifier(c.k, out);
        EXPECT_STREQ(out, c.specifier);
    }
    // Addresses are compared, so the right table and the right index are both proved. The last
    // entries are 127 and 48; one step further gives null, which definition and programmed depend
    // on.
    EXPECT_EQ(key_definition_slot(key(127)), &key_table_plain[127]);
    EXPECT_EQ(key_definition_slot(key(48, 0, 1)), &key_table_function[48]);
    EXPECT_EQ(key_definition_slot(key(66, 1)), &key_table_prefixed[66]);
    EXPECT_EQ(key_definition_slot(key(0, 1, 1)), &key_table_prefixed_function[0]);
    EXPECT_EQ(key_definition_slot(key(128)), nullptr);
    EXPECT_EQ(key_definition_slot(key(255, 1)), nullptr);
    EXPECT_EQ(key_definition_slot(key(49, 0, 1)), nullptr);
}

TEST_F(KeyTableTest, ReadingKeySpecifiersFromCom) {
    struct Case {
        const char* text;
        int ok;
        KeyCode k;
        const char* message;
    };
    // Three failures are told apart: text that runs out (A01), a character that cannot stand where
    // it is (A0x3) and a well-formed number beyond the table (A128). The good cases come first, so
    // no earlier message can be on row 24 where an empty row is expected.
    const Case cases[] = {
        {"A013", 1, key(13), ""},        {"GF044", 1, key(44, 1, 1), ""},
        {"GA066", 1, key(66, 1), ""},    {"F048", 1, key(48, 0, 1), ""},
        {"A01", 0, {}, "Incomplete command"},  {"G", 0, {}, "Incomplete command"},
        {"", 0, {}, "Incomplete command"},     {"X013", 0, {}, "Command syntax error"},
        {"a013", 0, {}, "Command syntax error"}, {"A0x3", 0, {}, "Command syntax error"},
        {"GG013", 0, {}, "Command syntax error"}, {"A128", 0, {}, "Bad key number"},
        {"F049", 0, {}, "Bad key number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load_com(c.text);
        // The reader starts at COM's current position, so it has to be put back on the first
        // character after the insertion.
        seek(com(), 1);
        error_flag = 0;
        KeyCode k;
        EXPECT_EQ(read_key_specifier(k), c.ok);
        EXPECT_EQ(screen().row(24), c.message);
        if (c.ok) {
            EXPECT_EQ(k.code, c.k.code);
            EXPECT_EQ(k.prefix_flag, c.k.prefix_flag);
            EXPECT_EQ(k.function_key_flag, c.k.function_key_flag);
            EXPECT_TRUE(com_exhausted());
        }
    }
}

TEST_F(KeyTableTest, KeyPromptWritesTheSpecifierOfThePressedKey) {
    // The prefix key, then b.
    EXPECT_EQ(expand(":K!/Key:/x", "\x1bOPb"), ":KGA066x");
    EXPECT_FALSE(error_flag);
    Screen& s = screen();
    EXPECT_EQ(s.row(24), "Key:");
    EXPECT_TRUE(s.cell(24, 1).bold);
    EXPECT_EQ(message_shown, 1);
    // The character after ! is the delimiter, here a dot. Two prompts in one string take their
    // keys in turn: ESC [ A gives F027 and the byte 1 gives A001.
    EXPECT_EQ(expand("!.k.!.k.", "\x1b[A\x01"), "F027A001");
}

TEST_F(KeyTableTest, SubstitutionsOfTheOutputName) {
    struct Case {
        const char* name;
        const char* f;
        const char* n;
    };
    // %F gives the whole name, while %N drops everything from the first dot of the last path part:
    // ../src/a.tar.gz becomes ../src/a. Dots in directories do not count, so v1.2/notes stays
    // whole. With no output name both give empty text and no error.
    const Case cases[] = {
        {"C:\\DOC\\LETTER.TXT", "C:\\DOC\\LETTER.TXT", "C:\\DOC\\LETTER"},
        {"/home/ann/v1.2/notes", "/home/ann/v1.2/notes", "/home/ann/v1.2/notes"},
        {"../src/a.tar.gz", "../src/a.tar.gz", "../src/a"},
        {"A:README", "A:README", "A:README"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        file_bindings[current_main].output_name = c.name;
        EXPECT_EQ(expand(":FS/%F/."), std::string(":FS/") + c.f + "/.");
        EXPECT_EQ(expand("%n|%f"), std::string(c.n) + "|" + c.f);
        EXPECT_FALSE(error_flag);
    }
    file_bindings[current_main].output_name = nullptr;
}

TEST_F(KeyTableTest, DoubledTokenCharactersLeaveOne) {
    file_bindings[current_main].output_name = "x.txt";
    // What a pass inserts is not scanned again by the same pass.
    EXPECT_EQ(expand(":OM/!!%%?" "?/.!!!!"), ":OM/!%?/.!!");
    EXPECT_FALSE(error_flag);
    // With an output name set, a second scan would show at once: the %F left over would turn into
    // x.txt.
    EXPECT_EQ(expand("%%F"), "%F");
    file_bindings[current_main].output_name = nullptr;
}

TEST_F(KeyTableTest, MalformedTokensStopTheExpansion) {
    // Both ! and ? need a delimiter right after them and the same one again after the prompt text,
    // so ?'Name: fails for want of its closing quote.
    const BadLine cases[] = {
        {":I/x/!", "Missing delimiter"},  {"!/Key:", "Missing delimiter"},
        {"?", "Missing delimiter"},       {"?'Name:", "Missing delimiter"},
        {"%", "Missing token"},           {"%x", "Illegal token"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        expand(c.line);
        EXPECT_TRUE(error_flag);
        EXPECT_EQ(screen().row(24), c.message);
    }
}

TEST_F(KeyTableTest, TextPromptTakesTheTypedAnswer) {
    EXPECT_EQ(expand(":FS?'File:'.", "NEW.TXT\r"), ":FSNEW.TXT.");
    EXPECT_FALSE(error_flag);
    Screen& s = screen();
    EXPECT_EQ(s.row(24), "File:NEW.TXT");
    EXPECT_TRUE(s.cell(24, 1).bold);
    // The prompt File: fills columns 1 to 5, so column 6 is the first character of the answer,
    // which is not bold.
    EXPECT_FALSE(s.cell(24, 6).bold);
}

TEST_F(KeyTableTest, TextPromptLineEditing) {
    struct Case {
        const char* input;
        const char* answer;
        const char* shown;
    };
    // Cursor steps stop at the ends of the answer: after "ac" three steps left reach the start, b
    // makes "bac", three steps right reach the end and d makes "bacd". DEL on an empty answer does
    // nothing. A control character is one character of the answer but several columns on the
    // screen, so moving and deleting must follow the width of the echo.
    const Case cases[] = {
        {"NEX\x7fW.TXT\r", "NEW.TXT", ">NEW.TXT"},
        {"\x7f\x7f" "ab\r", "ab", ">ab"},
        // cursor left, insert, cursor right, append
        {"NW\x1b[DE\x1b[C.TXT\r", "NEW.TXT", ">NEW.TXT"},
        {"ac\x1b[D\x1b[D\x1b[D" "b\x1b[C\x1b[C\x1b[C" "d\r", "bacd", ">bacd"},
        // DEL in the middle closes up the shown text
        {"abc\x1b[D\x7f\r", "ac", ">ac"},
        // a control character is kept and shown by its name
        {"a\x01" "b\r", "a\x01" "b", ">a<SOH>b"},
        {"a\x01\x1b[D\x7f" "b\r", "b\x01", ">b<SOH>"},
        // a TAB is echoed by name too, and moving over it keeps to the echo
        {"a\tb\x1b[D\x1b[Dx\r", "ax\tb", ">ax<HT>b"},
        // keypad Enter finishes as Return does
        {"xy\x1bOM", "xy", ">xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fake.take_output();
        // This wipes the test's picture, since a longer echo from the case before could leave
        // characters beyond a shorter one.
        shown.feed("\x1b[2J");
        EXPECT_EQ(expand("?/>/", c.input), c.answer);
        EXPECT_FALSE(error_flag);
        EXPECT_EQ(screen().row(24), c.shown);
    }
}

TEST_F(KeyTableTest, CtrlUCancelsTheExpansion) {
    expand(":FS?'File:'.:I/x/", "NEW\x15");
    EXPECT_TRUE(error_flag);
    EXPECT_EQ(screen().row(24), "Cancelled");
}

TEST_F(KeyTableTest, FunctionKeyInsertsItsDefinitionIntoAnAnswer) {
    read_keys("F007letter.txt\nGA066:OM/b/\n");
    ASSERT_FALSE(error_flag);
    // F007 is ESC [ 1 8 ~; the prefix key and b insert the prefixed B.
    EXPECT_EQ(expand("?/>/", "my\x1b[18~\x1bOPb\r"), "myletter.txt:OM/b/");
    EXPECT_EQ(screen().row(24), ">myletter.txt:OM/b/");
    // A key never defined inserts nothing.
    EXPECT_EQ(expand("?/>/", "a\x1b[19~z\r"), "az");
}

TEST_F(KeyTableTest, PassesRunInOrderAndTheAnswerIsNotExpandedAgain) {
    file_bindings[current_main].output_name = "a.b";
    // The key prompt comes first, then %, then the text prompt, whose
    // answer may hold any of the token characters.
    EXPECT_EQ(expand("?/T/%N!/K/", "x!%?\r"), "!%?aA088");
    EXPECT_FALSE(error_flag);
    file_bindings[current_main].output_name = nullptr;
}

// What the user answers at a prompt is the text of the argument it fills:
// no character of the answer ends that argument, so nothing the answer
// holds after the delimiter runs as a command.  An answer that begins an
// argument itself (a prompt for a whole command) may still end it.
TEST_F(KeyTableTest, AnAnswerNeverEndsTheArgumentItFills) {
    // The prompts stand between backquotes and most answers typed below hold backquotes too, so an
    // answer merely pasted in could close its argument early and run the rest. A012 and A014 do
    // the same with 0: the specifier A001 contains the delimiter, and I0A0010 would otherwise
    // insert only A. In A014 each %% also shrinks to one character after the key is filled in,
    // which shifts the specifier.
    read_keys("A006@F`?'Find: '`.\n"
              "A018:SUB`?'Replace: '`?'With: '`.\n"
              "A009:I`?'Insert text: '`.\n"
              "A001:SYS`?'Shell command: '`.\n"
              "A002:FS`?'Save as: '`.\n"
              "A011:K!'Key to bind: '`?'Command string: '`.\n"
              "A003?'Command: '.\n"
              "A012:I0!'Key: '0.\n"
              "A014:OM/%%?/T/%%/:I0!/k/0.\n");
    ASSERT_FALSE(error_flag);
    // The text contains c`d so that an answer with a backquote in it can really be found and
    // replaced.
    const std::string start = "one c`d two l";
    struct Case {
        const char* name;
        std::string keys;
        std::string text_after;
        std::string commands_run;
        std::string file;   // a file the answer names, which must exist
    } cases[] = {
        {"find", "\x06l`:SYS`touch X`:FS`X`\r", start, "", ""},
        {"find what is there", "\x06" "c`d\r", start, "", ""},
        {"replace", "\x12" "c`d\r" "e`:SYS`f`\r", "one e`:SYS`f` two l", "", ""},
        {"insert", "\x09" "a`:SYS`b`:D@L`\r", "a`:SYS`b`:D@L`" + start, "", ""},
        {"shell command", "\x01ls`:I`x`:FS`X`\r ", start, "ls`:I`x`:FS`X`\n", ""},
        {"file name", "\x02y`:SYS`z`:FS`X`\r", start, "", "y`:SYS`z`:FS`X`"},
        {"command string to bind", "\x0b\x05:I`a`:SYS`b`\r", start, "", ""},
        {"an answer that opens its own argument", "\x03:I`q`:I/r/\r", "qr" + start, "", ""},
        {"key specifier", "\x0c\x01", "A001" + start, "", ""},
        {"key specifier after text that changed", "\x0e\x01q\r", "A001" + start, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(start);
        fake.commands_run.clear();
        // The first byte is the bound key and the rest answers its prompts, all from one queue, so
        // the loop runs until the queue is empty.
        fake.input = c.keys;
        while (!fake.input.empty()) main_iteration();
        EXPECT_EQ(text(), c.text_after);
        EXPECT_EQ(fake.commands_run, c.commands_run);
        // X is the file named by the commands hidden in the answers, so its presence would mean
        // that one of them ran.
        EXPECT_FALSE(file_exists("X"));
        if (!c.file.empty()) {
            EXPECT_TRUE(file_exists(c.file));
        }
        EXPECT_EQ(com().length, 0);
    }
    EXPECT_EQ(definition(key(6)), "@F`?'Find: '`.") << "the definition holds no answer";
    EXPECT_EQ(definition(key(5)), ":I`a`:SYS`b`");
    // The last search string set is the replace prompt's answer, whole.
    const PadSlot& found = text_slots[0];
    EXPECT_EQ(text_of(pad()).substr(found.start - 1, found.length), "c`d");
}

// Random key definition files: every line either defines a key or is
// refused, and PAD holds exactly the definitions, none overlapping.
TEST_F(KeyTableTest, RandomKeyFilesKeepPadConsistent) {
    // The fixed seed repeats the same files on each run with the same standard library, so the
    // number in the trace is enough to find a failing one.
    std::mt19937 rng(7734);
    const char* const starts[] = {";", "A", "F", "GA", "GF", "G", "X", "", "a", " "};
    // This is a list of characters and not a string, so sizeof counts exactly its elements, the
    // zero byte included.
    const char bytes[] = {'0', '1', '2', '4', '7', '9', 'x', ' ', '\r', '\n', '\x1a', '\0', '\t', ';', 'A'};
    std::uniform_int_distribution<int> pick_start(0, static_cast<int>(std::size(starts)) - 1);
    std::uniform_int_distribution<int> pick_byte(0, static_cast<int>(sizeof bytes) - 1);
    std::uniform_int_distribution<int> small(0, 9);
    std::uniform_int_distribution<int> digit(0, 9);
    int tried = 0, defined = 0;
    for (; tried < 400; ++tried) {
        std::string file;
        int lines = small(rng) + 1;
        for (int l = 0; l < lines; ++l) {
            file += starts[pick_start(rng)];
            // Digits are 0 or 1, with an x one time in ten. Good numbers thus run from 000 to 111,
            // few enough for duplicates to be common, and those from 100 up are too high for F and
            // GF.
            for (int d = 0; d < 3; ++d) file += static_cast<char>(small(rng) ? '0' + digit(rng) % 2 : 'x');
            // Most definitions have 0 to 27 characters. The others have 120 to 300, around the
            // piece limit of 127: with its specifier in front, 120 still fits into one piece and
            // 140 does not.
            int len = small(rng) < 8 ? small(rng) * 3 : 120 + small(rng) * 20;
            for (int i = 0; i < len; ++i) file += small(rng) < 7 ? 'd' : bytes[pick_byte(rng)];
            file += small(rng) < 8 ? "\r\n" : "\n";
        }
        SCOPED_TRACE(tried);
        reset_pad_state();
        clear_buffer(pad());
        read_keys(file);
        std::vector<PadSlot> set;
        for (const auto* table : {key_table_plain, key_table_prefixed})
            for (int i = 0; i < 128; ++i)
                if (table[i].length) set.push_back(table[i]);
        for (const auto* table : {key_table_function, key_table_prefixed_function})
            for (int i = 0; i < 49; ++i)
                if (table[i].length) set.push_back(table[i]);
        std::sort(set.begin(), set.end(), [](const PadSlot& a, const PadSlot& b) { return a.start < b.start; });
        // Walks the definitions in order of position. Lengths 5 and 3 must start at 1 and 6 and
        // leave next at 9, one past a PAD of 8 characters; a gap, an overlap or text that belongs
        // to no key breaks the chain.
        TextPos next = 1;
        for (const PadSlot& slot : set) {
            ASSERT_EQ(slot.start, next) << "definitions must follow one another";
            next += slot.length;
        }
        ASSERT_EQ(next, pad().length + 1);
        defined += static_cast<int>(set.size());
        fake.take_output();
    }
    // If every line were refused, the checks above would pass on empty tables.
    EXPECT_GT(defined, 0) << "the generator never made a good line";
    std::printf("key file fuzz: %d files tried, %d keys defined\n", tried, defined);
}

}  // namespace
