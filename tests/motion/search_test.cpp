// Searching with F and N in both directions, case folding, the line numbers a
// search leaves, and REP; over small texts and a buffer of many pages.
#include <cstring>
#include <string>
#include <vector>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "motion/entity.h"
#include "motion/search.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/screen_fixture.h"

namespace {

// Compared with the whole message row of the screen, so the wording must match exactly. END is
// what a failed forward search shows, BEGIN what a failed backward one shows.
const char* const END = "End of buffer reached";
const char* const BEGIN = "Beginning of buffer reached";

// Counted here, not by the editor: the line of position p.
int32_t line_at(const std::string& t, TextPos p) {
    int32_t line = 1;
    for (TextPos i = 1; i < p; ++i)
        if (t[i - 1] == '\n') ++line;
    return line;
}

// The texts here hold printable bytes only.
int16_t column_at(const std::string& t, TextPos p) {
    int16_t col = 1;
    // Walks back from p to the nearest line feed or the start of the text. For position 5 of
    // "ab\ncd" it passes the c, stops at the line feed and gives column 2.
    for (TextPos i = p - 1; i > 0 && t[i - 1] != '\n'; --i) ++col;
    return col;
}

// Fixture that places a cursor by marks in the text, reads the message row, and checks cursor,
// line and column against values worked out from the text itself.
class SearchTest : public ScreenEditorTest {
protected:
    // '|' marks the cursor, '^' where a search must leave it.
    TextPos place(const std::string& marked) {
        std::string t;
        TextPos at = 1, want = 0;
        // Marks are dropped from the text, so a mark's position is that of the next kept
        // character: "^cat |cat" puts the cursor at 5 and returns 1. Without '|' the cursor goes
        // to 1; without '^' the result is 0, which is no position, as they start at 1.
        for (char ch : marked) {
            TextPos here = static_cast<TextPos>(t.size()) + 1;
            if (ch == '|') at = here;
            else if (ch == '^') want = here;
            else t += ch;
        }
        set_text(t);
        place_cursor(at);
        return want;
    }

    // What the message line shows of the output since the last call.
    std::string message_line() {
        // Reading also uses up the output, so a bare call serves to discard what came before. The
        // screen is a new, blank one, and an empty result therefore means that nothing visible was
        // written on row 24.
        term_flush();
        Screen fresh(24, 80, false);
        fresh.feed(fake.take_output());
        return fresh.row(24);
    }

    // Line and column are kept apart from the position, so a search can land on the right
    // character and still leave them wrong; all three are checked.
    void expect_cursor_at(TextPos p) {
        std::string t = text();
        EXPECT_EQ(cursor, p);
        EXPECT_EQ(cursor_line, line_at(t, p));
        EXPECT_EQ(cursor_column, column_at(t, p));
    }
};

// The rows sit on the edges of the letter ranges, where a bound off by one would show: '@' and '['
// enclose A to Z, '`' and '{' enclose a to z. In Latin-1 the two cases lie 32 apart, 192 with 224,
// while 223 and 255 must stay as they are.
TEST(Folding, LettersOfBothAlphabetsAndNothingElse) {
    struct Row {
        int c, upper, lower;
    } rows[] = {
        {'a', 'A', 'a'}, {'z', 'Z', 'z'}, {'A', 'A', 'a'}, {'Z', 'Z', 'z'},
        {'@', '@', '@'}, {'[', '[', '['}, {'`', '`', '`'}, {'{', '{', '{'},
        {'5', '5', '5'}, {'\n', '\n', '\n'}, {191, 191, 191}, {192, 192, 224},
        {222, 222, 254}, {223, 223, 223}, {224, 192, 224}, {254, 222, 254},
        {255, 255, 255}, {0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.c);
        EXPECT_EQ(fold_upper(r.c), r.upper);
        EXPECT_EQ(fold_lower(r.c), r.lower);
    }
}

// One F or N from a cursor: where it ends, with the line and column, or the
// error and a cursor that stayed.
TEST_F(SearchTest, SearchesFromTheCursor) {
    // An empty message means the search must succeed and end at '^'; otherwise it must fail with
    // that message. For "2+@F/\n/" over "|ab\nc^\n" the line feeds are at 3 and 5, and the second
    // is wanted.
    struct Row {
        const char* name;
        const char* text;       // '|' the cursor, '^' the expected end ("" if it stays)
        const char* commands;
        const char* message;
    } rows[] = {
        {"cursor on an occurrence finds the next", "|abc ^abc abc", "+@F/abc/", ""},
        {"lower finds upper", "x |y ^ABC", "+@F/abc/", ""},
        {"lower finds mixed", "x |y ^aBc", "+@F/abc/", ""},
        {"upper finds lower", "x |y ^abc", "+@F/ABC/", ""},
        {"mixed finds both", "|x AbC ^aBc", "+@F/abc/.+@F/ABc/", ""},
        {"Latin-1 lower finds upper", "|. ^\xc9T\xc9", "+@F/\xe9t\xe9/", ""},
        {"Latin-1 upper finds lower", "|. ^\xe0\xfe", "+@F/\xc0\xde/", ""},
        {"sharp s and y diaeresis have no other case", "|.\xdf ^\xff", "+@F/\xff/", ""},
        {"sharp s is not the upper case of y diaeresis", "|.\xdf\xff", "+@F/\xdf\xdf/", END},
        {"next line", "|ab\ncd\n^abc", "+@F/ABC/", ""},
        {"after a candidate that differs", "|x ab abd ^abc", "+@F/abc/", ""},
        {"overlapping occurrences", "|a ^aaa", "+@F/aa/", ""},
        {"across a line end", "|one\ntwo\n^x\nyz", "+@F/x\ny/", ""},
        {"ending with a line feed", "|x\nthe ^end\nlast", "+@F/end\n/", ""},
        {"ending with a line feed, at the end", "|x\nthe ^end\n", "+@F/END\n/", ""},
        {"line feed then more", "|a end\nx\nthe ^end\nlast", "+@F/end\nl/", ""},
        {"a line feed alone", "|ab\nc^\n", "2+@F/\n/", ""},
        {"count", "|cat cat ^cat", "+2@F/cat/", ""},
        {"count beyond the occurrences moves nothing", "|cat cat cat", "+3@F/cat/", END},
        {"no occurrence", "|abc\ndef", "+@F/xyz/", END},
        {"cut off by the end", "|abc ab", "+@F/abc/", END},
        {"at the end", "abc|", "+@F/abc/", END},
        {"backward", "^abc x| abc", "-@F/abc/", ""},
        {"backward case", "^ABC x| abc", "-@F/abc/", ""},
        {"backward from a line start goes to the line before", "x\n^cat\n|cat", "-@F/cat/", ""},
        {"backward in the middle of a line", "x\n^cat c|ow", "-@F/cat/", ""},
        {"backward on an occurrence finds the one before", "^cat |cat", "-@F/cat/", ""},
        {"backward past a differing candidate at a line start", "^cat\ncx\n|zz", "-@F/cat/", ""},
        {"backward past line feeds that differ", "a^\nc1\nb\nd|", "-@F/\nc/", ""},
        {"backward across lines", "x a^b\ncd\n|", "-@F/b\nc/", ""},
        {"backward count", "^cat cat cat|", "-3@F/cat/", ""},
        {"backward at the start", "|abc", "-@F/abc/", BEGIN},
        {"backward none", "abc\ndef|", "-@F/x/", BEGIN},
        {"backward comparison runs off the end", "xab|", "-@F/abc/", BEGIN},
        {"backward past a candidate cut off by the end", "^cat xca|", "-@F/cat/", ""},
        {"backward past a cut-off candidate of the other case", "^cat xCA|", "-@F/CAT/", ""},
        {"backward past several cut-off candidates", "^caca\nxcac|", "-@F/caca/", ""},
        {"backward from inside a cut-off candidate", "^cat xc|a", "-@F/cat/", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TextPos want = place(r.text);
        TextPos from = cursor;
        error_flag = 0;
        // Throws away the output of placing the text and of earlier rows, so that the check below
        // sees only what these commands wrote.
        message_line();
        run(r.commands);
        EXPECT_EQ(message_line(), r.message);
        // Rows that expect a failure have no '^', so want is 0 there and the starting cursor is
        // compared instead.
        if (*r.message) {
            EXPECT_EQ(error_flag, 1);
            expect_cursor_at(from);
        } else {
            EXPECT_EQ(error_flag, 0);
            expect_cursor_at(want);
        }
    }
}

TEST_F(SearchTest, NeverSetSearchStringDoesNothingAndShowsNothing) {
    place("ab|c abc");
    run("+@N");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(message_line(), "");
    // An empty argument asks for the string before. With none stored it must do nothing as well,
    // and must leave slot 0 unset instead of storing an empty string in it.
    run("-@F//");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(message_line(), "");
    EXPECT_EQ(slot_text(0), "<unset>");
}

TEST_F(SearchTest, EmptyArgumentAndNSearchAgainForTheStringBefore) {
    place("|cat dog cat Dog");
    run("+@F/dog/");
    EXPECT_EQ(cursor, 5);
    run("+@F//");
    EXPECT_EQ(cursor, 13);
    // N takes its direction from its own sign, not from the search before it. From the Dog at 13
    // it goes back to the dog at 5, and slot 0 still holds the string as it was typed.
    run("-@N");
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(slot_text(0), "dog");
    EXPECT_EQ(last_entity_kind, KIND_SEARCH);
}

// While skipping, F still takes its argument, so the string stays in step,
// and neither stores nor searches.
TEST_F(SearchTest, SkippedSearchConsumesItsArgument) {
    place("|abc\nb\nx");
    run("^C(+@F/b/|+@L)");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(message_line(), "");
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(slot_text(0), "<unset>");
}

TEST_F(SearchTest, ArgumentErrorsStoreNothing) {
    place("|abc abc");
    run("+@F/abc/");
    // The closing delimiter is missing, so the command fails before "x" replaces the stored "abc",
    // and the cursor stays at 5 where the first search put it.
    run("+@F/x");
    EXPECT_EQ(message_line(), "Missing delimiter");
    EXPECT_EQ(slot_text(0), "abc");
    EXPECT_EQ(cursor, 5);
}

// Every occurrence found one after another, forward and backward, over a
// text of many pages with line ends inside the search strings, checked
// against a plain scan of the same text.
TEST_F(SearchTest, SearchesOverManyPagesAgreeWithAPlainScan) {
    std::string t;
    // A fixed seed gives the same text on each run, so a failure can be repeated.
    unsigned seed = 12345;
    // The many x's keep matches apart, yet leave enough of them: a given letter in either case
    // comes up about 2 times in 12, so "abA" is expected about 185 times in 40000 characters.
    const char alphabet[] = {'a', 'b', 'A', 'B', '\n', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    while (t.size() < 40000) {
        seed = seed * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after short
        // periods.
        t += alphabet[(seed >> 16) % sizeof alphabet];
    }
    set_text(t);
    // The cast to unsigned char keeps bytes above 127 from turning negative where plain char is
    // signed.
    auto folded = [](char c) { return static_cast<char>(fold_upper(static_cast<unsigned char>(c))); };
    for (const char* needle : {"abA", "b\na", "\n\nB", "BbBb"}) {
        SCOPED_TRACE(needle);
        const std::string n = needle;
        std::vector<TextPos> all;
        // Advances one character at a time, so overlapping occurrences are listed too, as the
        // editor finds them. The index counts from 0 and positions from 1, hence the p + 1.
        for (std::size_t p = 0; p + n.size() <= t.size(); ++p) {
            bool ok = true;
            for (std::size_t k = 0; k < n.size() && ok; ++k) ok = folded(t[p + k]) == folded(n[k]);
            if (ok) all.push_back(static_cast<TextPos>(p + 1));
        }
        // Guards against a comparison of nearly empty lists, and ends the test before all.front()
        // below could be called on an empty one.
        ASSERT_GT(all.size(), 20u);
        store_string_in_slot(text_slots[0], needle);

        place_cursor(1);
        std::vector<TextPos> forward;
        for (;;) {
            // The error flag is the only normal way out of the loop, so it has to be cleared
            // before each search and read straight after it.
            error_flag = 0;
            run("+@N");
            if (error_flag) break;
            ASSERT_EQ(cursor_line, line_at(t, cursor)) << "at " << cursor;
            forward.push_back(cursor);
        }
        // An occurrence at position 1 is under the starting cursor.
        std::vector<TextPos> want(all.begin() + (all.front() == 1 ? 1 : 0), all.end());
        EXPECT_EQ(forward, want);

        // One past the last character, so that an occurrence ending with the text still lies
        // before the cursor. Going backward, one at position 1 counts as well, and the full list
        // is expected in reverse.
        place_cursor(static_cast<TextPos>(t.size()) + 1);
        std::vector<TextPos> backward;
        for (;;) {
            error_flag = 0;
            run("-@N");
            if (error_flag) break;
            ASSERT_EQ(cursor_line, line_at(t, cursor)) << "at " << cursor;
            backward.push_back(cursor);
        }
        std::vector<TextPos> rev(all.rbegin(), all.rend());
        EXPECT_EQ(backward, rev);
    }
}

// A candidate near the end of the buffer that the end cuts off is no match:
// backward, the search goes on to the occurrence before it, forward it ends
// there.  The texts put the cut-off candidate on every side of the store's
// window and page boundaries.
TEST_F(SearchTest, CandidateCutOffByTheEndIsNoMatchAcrossPages) {
    const std::string needles[] = {"cat", "CaT", std::string(260, 'q') + "z"};
    for (const std::string& needle : needles) {
        for (int filler = 990; filler <= 1030; filler += 3) {
            // Cuts of 1, 2, 3 and 4 characters, then steps of 97: the long string of 261
            // characters is also cut at 101 and 198. The cut stays below the full length, so the
            // piece at the end is not an occurrence.
            for (int cut = 1; cut < static_cast<int>(needle.size()); cut += cut < 4 ? 1 : 97) {
                SCOPED_TRACE(needle.substr(0, 4) + " filler " + std::to_string(filler) + " cut " +
                             std::to_string(cut));
                std::string lower = needle;
                for (char& ch : lower) ch = static_cast<char>(fold_lower(static_cast<unsigned char>(ch)));
                // The leading x puts the one whole occurrence at 2, in lower case, while the piece
                // at the end keeps the case of the search string. With "cat" and filler 990 there
                // are 1 + 3 + 990 + 1 + 3 characters before the piece, which starts at 999.
                const std::string t = "x" + lower + std::string(filler, '.') + "\n" +
                                      std::string(filler % 7, 'y') + needle.substr(0, cut);
                set_text(t);
                store_string_in_slot(text_slots[0], needle.c_str());
                place_cursor(static_cast<TextPos>(t.size()) + 1);
                error_flag = 0;
                run("-@N");
                ASSERT_EQ(error_flag, 0);
                expect_cursor_at(2);
                error_flag = 0;
                // The occurrence under the cursor does not count, so only the cut-off piece lies
                // ahead. The search must fail and leave the cursor at 2.
                run("+@N");
                ASSERT_EQ(error_flag, 1);
                EXPECT_EQ(message_line(), END);
                expect_cursor_at(2);
            }
        }
    }
}

TEST_F(SearchTest, SearchStringLongerThanItsKeptHead) {
    std::string needle(300, 'q');
    needle += "end";
    // Long runs of q agree with the first 300 characters and differ only at "end". The Q folds to
    // q and joins the runs around it, so the one match is at 500 + 1 + 250 + 1 + 1 = 753.
    std::string t = std::string(500, 'q') + "x" + needle.substr(0, 250) + "Q" + needle + "tail";
    set_text(t);
    place_cursor(1);
    clear_slot(text_slots[0]);
    // The string goes into the pad by hand, and the slot's length must then be set to match it.
    insert_string(pad(), needle.c_str());
    text_slots[0].length = static_cast<int32_t>(needle.size());
    run("+@N");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(cursor, static_cast<TextPos>(t.find(needle) + 1));
    run("-@N");
    EXPECT_EQ(message_line(), BEGIN);
}

// SR with no select point right after a search stands for the text found.
TEST_F(SearchTest, SelectRangeAfterASearchCoversTheTextFound) {
    place("one |two\nTHREE\nfour three");
    run("+@F/three\nf/");
    // The match is 7 characters with the line feed, from 9 to 15, so the f of "four" goes too.
    // Slot 4 receives the text as it stood in the buffer, in capitals, not as it was typed in the
    // search.
    EXPECT_EQ(cursor, 9);
    run(":D+@SR");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(text(), "one two\nour three");
    EXPECT_EQ(slot_text(4), "THREE\nf");

    place("a cat b |cat");
    run("-@F/cat/:D+@SR");
    EXPECT_EQ(text(), "a  b cat");
}

// REP puts the text of slot 4 in place of the text found and keeps the replaced text in slot 3.
class RepTest : public SearchTest {};

TEST_F(RepTest, ReplacesTheTextJustFound) {
    place("|a Cat\nsat");
    store_string_in_slot(text_slots[4], "dog\nx");
    run("+@F/cat/");
    // A separate run on purpose: the search still counts as the element before, although it came
    // from an earlier command string.
    run(":REP");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(text(), "a dog\nx\nsat");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(slot_text(3), "Cat");
    EXPECT_EQ(modified[0], 1);
    // The element before this REP was a REP.
    run(":REP");
    EXPECT_EQ(message_line(), "Last command not search");
    EXPECT_EQ(text(), "a dog\nx\nsat");
}

TEST_F(RepTest, EmptyPasteBufferOnlyDeletes) {
    place("|x cat y");
    store_string_in_slot(text_slots[4], "");
    // No search string is stored yet, so the leading N does nothing, and the F and REP after it
    // still run.
    run("+@N.+@F/cat/:REP");
    EXPECT_EQ(text(), "x  y");
    EXPECT_EQ(slot_text(3), "cat");

    place("|x cat y");
    // The pad's text and the slot records are reset together, as the records describe what the pad
    // holds. Slot 4 is now unset instead of empty, and REP must again only delete.
    clear_buffer(pad());
    for (PadSlot& s : text_slots) s = PadSlot{};
    run("+@F/cat/:REP");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(text(), "x  y");
}

TEST_F(RepTest, RefusedAfterAnythingButASearch) {
    struct Row {
        const char* name;
        const char* before;
    } rows[] = {
        {"a move", "+@F/cat/+@C-@C"},
        {"a command", "+@F/cat/:SEL"},
        {"a failed search", "+@F/cat/+@N"},
        {"an undone search", "+@F/cat/:UM"},
        {"nothing", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        place("|a cat b");
        // Stored anew for each row, so that a REP wrongly carried out would show as "a dog b".
        store_string_in_slot(text_slots[4], "dog");
        run(r.before);
        // The row with the failed search leaves the flag set, so it is cleared before REP runs.
        error_flag = 0;
        TextPos at = cursor;
        run(":REP");
        EXPECT_EQ(message_line(), "Last command not search");
        EXPECT_EQ(text(), "a cat b");
        EXPECT_EQ(cursor, at);
    }
}

}  // namespace
