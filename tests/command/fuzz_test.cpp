// Random command strings over a small buffer: whatever the string, the
// executor must neither crash nor read or change anything outside COM.
#include <gtest/gtest.h>
#include <cstdio>
#include <random>
#include <string>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"

namespace {

// Pieces the strings are made of.  Commands that leave the editor, run
// programs, touch files or wait for keys are left out: the fuzzer has no
// user to answer them.
const char* const pieces[] = {
    ":I/", ":NL", ":OE/", ":OM/", ":D", ":GE", ":EAP", ":GAP", ":SUB", ":NS", ":K", ":SK", ":LK",
    ":CC", ":CU", ":CD", ":SL", ":SEL", ":OL", ":M", ":UW", ":UC", ":UL", ":UU", ":USR", ":UM",
    ":REP", ":CE", ":TAB", ":A", ":B", ":TAD", ":TF", ":CL", ":CH", ":UPD", ":JOIN", ":",
    "@W", "@C", "@L", "@EL", "@SEN", "@PAR", "@PAG", "@BB", "@EB", "@V", "@M", "@SR", "@N",
    "@F/", "@XYZ", "@", "^C", "^E", "^c", "^", "(", ")", "|", ".", "+", "-", "/", "x", "y",
    " ", "\n", "A", "G", "F013", "A001", "GF044", "%", "!", "?",
};

std::string random_string(std::mt19937& rng) {
    std::uniform_int_distribution<int> len(0, 24);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pieces)) - 1);
    std::uniform_int_distribution<int> digit(1, 3);
    std::uniform_int_distribution<int> coin(0, 5);
    std::string s;
    int depth = 0;
    int n = len(rng);
    for (int i = 0; i < n; ++i) {
        // Counts stay single digits and groups shallow, so that a string
        // cannot ask for millions of passes.
        if (coin(rng) == 0 && (s.empty() || s.back() < '0' || s.back() > '9') && depth < 3)
            s += static_cast<char>('0' + digit(rng));
        std::string p = pieces[pick(rng)];
        if (p == "(") {
            if (depth >= 3) continue;
            ++depth;
        }
        if (p == ")") --depth;
        s += p;
        // Most string arguments get their text and closing delimiter, so
        // that strings also get past their arguments.
        if (p.size() > 1 && p.back() == '/' && coin(rng) < 4) {
            static const char* const texts[] = {"", "o", "t", "x(", ")|", "one", "/"};
            s += texts[coin(rng)];
            s += coin(rng) < 3 ? "/" : "/b/";
        }
    }
    return s;
}

class ExecutorFuzz : public EditorTest {};

TEST_F(ExecutorFuzz, RandomStringsKeepTheEditorSound) {
    start_like_editor();
    std::mt19937 rng(20240611);
    const std::string start_text = "one two.\nthree; four\n\n  five\fsix (seven) eight\n";
    int tried = 0, clean = 0, changed = 0;
    for (; tried < 20000; ++tried) {
        std::string s = random_string(rng);
        SCOPED_TRACE(s);
        set_text(start_text);
        for (TextPos& t : tracked_positions[current_main]) t = 0;
        clear_buffer(com());
        insert_chars(com(), reinterpret_cast<const unsigned char*>(s.data()),
                     static_cast<int16_t>(s.size()));
        error_flag = 0;
        failure_flag = NOT_FAILING;
        execute_commands(1, NOT_FAILING);

        ASSERT_EQ(text_of(com()), s) << "the executor changed its own string";
        ASSERT_LE(com().pos, com().length + 1);
        ASSERT_GE(cursor, 1);
        ASSERT_LE(cursor, current_buffer->length + 1);
        ASSERT_GE(cursor_line, 1);
        ASSERT_LE(string_argument_length, STRING_ARGUMENT_MAX);
        ASSERT_EQ(string_argument[string_argument_length], '\0');
        for (const PadSlot& slot : text_slots)
            if (slot.start != 0) {
                ASSERT_LE(slot.start + slot.length - 1, pad().length);
            }
        if (!error_flag) ++clean;
        if (text() != start_text) ++changed;
        fake.take_output();
    }
    std::printf("executor fuzz: %d command strings tried, %d ran without an error, %d changed the text\n",
                tried, clean, changed);
}

}  // namespace
