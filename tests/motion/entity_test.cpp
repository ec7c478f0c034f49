// Entity ranges computed from the cursor, in both directions, over small
// texts and the same texts far inside a buffer of several pages.
#include <cstring>
#include <string>
#include <vector>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "motion/entity.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// A text with marks: '|' the cursor, '[' and ']' the range start and end,
// '#' a tracked position (the select point or a mark).
struct Marked {
    std::string text;
    TextPos cursor = 0, start = 0, end = 0, tracked = 0;
};

Marked parse_marks(const std::string& s) {
    Marked m;
    for (char ch : s) {
        TextPos here = static_cast<TextPos>(m.text.size()) + 1;
        switch (ch) {
        case '|': m.cursor = here; break;
        case '[': m.start = here; break;
        case ']': m.end = here; break;
        case '#': m.tracked = here; break;
        default: m.text += ch;
        }
    }
    return m;
}

int32_t line_at(const std::string& t, TextPos p) {
    int32_t line = 1;
    for (TextPos i = 1; i < p; ++i)
        if (t[i - 1] == '\n') ++line;
    return line;
}

// Display column of p; the texts here hold only printable bytes and tabs.
int16_t column_at(const std::string& t, TextPos p) {
    TextPos i = p - 1;
    while (i > 0 && t[i - 1] != '\n') --i;
    int16_t col = 1;
    for (; i < p - 1; ++i) col = t[i] == '\t' ? static_cast<int16_t>((col - 1) / 8 * 8 + 9) : col + 1;
    return col;
}

using Handler = void (*)();

Handler handler_of(const std::string& name) {
    static const struct { const char* name; Handler h; } rows[] = {
        {"BB", ent_BB}, {"EB", ent_EB}, {"EL", ent_EL}, {"C", ent_C},     {"L", ent_L},
        {"M", ent_M},   {"PAG", ent_PAG}, {"PAR", ent_PAR}, {"SEN", ent_SEN}, {"SR", ent_SR},
        {"V", ent_V},   {"W", ent_W},
    };
    for (const auto& r : rows)
        if (name == r.name) return r.h;
    return nullptr;
}

struct EntityCase {
    const char* entity;
    const char* before;  // the text with the cursor, and '#' for M and SR
    int16_t count;
    int16_t direction;
    const char* after;   // the range; nullptr: not checked (an error stops it part way)
    const char* error;   // the message shown, "" for none
};

const char* const END = "End of buffer reached";
const char* const BEGIN = "Beginning of buffer reached";

const EntityCase cases[] = {
    // Characters: clipped at either end with the message shown, the move goes on.
    {"C", "|abc", 1, 1, "[a]bc", ""},
    {"C", "ab|c\nd", 2, 1, "ab[c\n]d", ""},
    {"C", "abc|de", 3, 1, "abc[de]", END},
    {"C", "abc|", 1, 1, "abc[]", END},
    {"C", "ab\n|cd", 1, -1, "ab[\n]cd", ""},
    {"C", "ab\nc|d", 2, -1, "ab[\nc]d", ""},
    {"C", "a|bc", 2, -1, "[a]bc", BEGIN},
    // Lines.
    {"L", "|ab\ncd\nef", 1, 1, "[ab\n]cd\nef", ""},
    {"L", "a|b\ncd\nef", 2, 1, "a[b\ncd\n]ef", ""},
    {"L", "ab\nc|d", 1, 1, "ab\nc[d]", ""},
    {"L", "ab\nc|d", 2, 1, nullptr, END},
    {"L", "ab\n|", 1, 1, nullptr, END},
    {"L", "ab\nc|d", 1, -1, "ab\n[c]d", ""},
    {"L", "ab\n|cd", 1, -1, "[ab\n]cd", ""},
    {"L", "ab\ncd\ne|f", 2, -1, "ab\n[cd\ne]f", ""},
    {"L", "ab\ncd\n|ef", 2, -1, "[ab\ncd\n]ef", ""},
    {"L", "ab\ncd|", 1, -1, "ab\n[cd]", ""},
    {"L", "a|b\ncd", 2, -1, nullptr, BEGIN},
    {"L", "|ab", 1, -1, nullptr, BEGIN},
    // End of line.
    {"EL", "|ab\ncd", 1, 1, "[ab]\ncd", ""},
    {"EL", "a|b\ncd\nef", 2, 1, "a[b\ncd]\nef", ""},
    {"EL", "ab|\ncd\nef", 1, 1, "ab[\ncd]\nef", ""},
    {"EL", "ab|\ncd", 1, 1, "ab[\ncd]", ""},
    {"EL", "ab\nc|d", 1, 1, "ab\nc[d]", ""},
    {"EL", "ab\nc|d", 2, 1, nullptr, END},
    {"EL", "ab\ncd|", 1, 1, nullptr, END},
    {"EL", "ab\nc|d", 1, -1, "ab[\nc]d", ""},
    {"EL", "ab\n|cd", 1, -1, "ab[\n]cd", ""},
    {"EL", "ab\ncd\ne|f", 2, -1, "ab[\ncd\ne]f", ""},
    {"EL", "a|b\ncd", 1, -1, nullptr, BEGIN},
    {"EL", "|ab", 1, -1, nullptr, BEGIN},
    // Words.
    {"W", "|foo  bar", 1, 1, "[foo  ]bar", ""},
    {"W", "|foo  bar baz", 2, 1, "[foo  bar ]baz", ""},
    {"W", "foo|  bar", 1, 1, "foo[  ]bar", ""},
    {"W", "a|.  b", 1, 1, "a[.  ]b", ""},
    {"W", "|.  ", 1, 1, "[.  ]", ""},
    {"W", "|,,x", 1, 1, "[,],x", ""},
    {"W", "|x_1\xe9\xc0 y", 1, 1, "[x_1\xe9\xc0 ]y", ""},
    {"W", "fo|o\nbar", 1, 1, "fo[o]\nbar", ""},
    {"W", "foo|\n  bar", 1, 1, "foo[\n  ]bar", ""},
    {"W", "ab|c", 1, 1, "ab[c]", ""},
    {"W", "abc|", 1, 1, nullptr, END},
    {"W", "a |b", 2, 1, nullptr, END},
    {"W", "foo  bar|", 1, -1, "foo  [bar]", ""},
    {"W", "foo  bar|", 2, -1, "[foo  bar]", ""},
    {"W", "foo  b|ar", 1, -1, "foo  [b]ar", ""},
    {"W", "foo.|", 1, -1, "foo[.]", ""},
    {"W", "ab\n  |cd", 1, -1, "ab[\n  ]cd", ""},
    {"W", "  |ab", 1, -1, "[  ]ab", ""},
    {"W", "|ab", 1, -1, nullptr, BEGIN},
    {"W", "ab |cd", 2, -1, nullptr, BEGIN},
    // Sentences.
    {"SEN", "|One. Two", 1, 1, "[One. ]Two", ""},
    {"SEN", "|One. Two; Three", 2, 1, "[One. Two; ]Three", ""},
    {"SEN", "O|ne\nTwo", 1, 1, "O[ne\n]Two", ""},
    {"SEN", "|One.\n\n  Two", 1, 1, "[One.\n\n  ]Two", ""},
    {"SEN", "One. T|wo", 1, 1, "One. T[wo]", ""},
    {"SEN", "One|.  ", 1, 1, "One[.  ]", ""},
    {"SEN", "|a. b", 2, 1, "[a. b]", ""},
    {"SEN", "|One.\n  ", 1, 1, "[One.\n  ]", ""},
    {"SEN", "One.|", 1, 1, nullptr, END},
    {"SEN", "One. T|wo", 1, -1, "One. [T]wo", ""},
    {"SEN", "One. |Two", 1, -1, "[One. ]Two", ""},
    {"SEN", "One. Two. Th|ree", 2, -1, "One. [Two. Th]ree", ""},
    {"SEN", "One\n\n  |Two", 1, -1, "[One\n\n  ]Two", ""},
    {"SEN", "a.\n|b", 1, -1, "[a.\n]b", ""},
    {"SEN", "O|ne", 1, -1, "[O]ne", ""},
    {"SEN", "|One", 1, -1, nullptr, BEGIN},
    {"SEN", "  |One", 1, -1, nullptr, BEGIN},
    // Paragraphs: an empty line may hold blanks.
    {"PAR", "|ab\ncd\n\nef", 1, 1, "[ab\ncd\n\n]ef", ""},
    {"PAR", "|ab\n  \t\ncd", 1, 1, "[ab\n  \t\n]cd", ""},
    {"PAR", "a|b\n\ncd\n\nef", 2, 1, "a[b\n\ncd\n\n]ef", ""},
    {"PAR", "|ab\n\n\n  cd", 1, 1, "[ab\n\n\n  ]cd", ""},
    {"PAR", "a|b\ncd", 1, 1, "a[b\ncd]", ""},
    {"PAR", "|ab\n\n", 1, 1, "[ab\n\n]", ""},
    {"PAR", "|ab\n\n  ", 1, 1, "[ab\n\n  ]", ""},
    {"PAR", "ab\n\n|", 1, 1, nullptr, END},
    {"PAR", "ab\n\ncd\ne|f", 1, -1, "ab\n\n[cd\ne]f", ""},
    {"PAR", "ab\n\n|cd", 1, -1, "[ab\n\n]cd", ""},
    {"PAR", "ab\n\ncd\n\ne|f", 2, -1, "ab\n\n[cd\n\ne]f", ""},
    {"PAR", "  ab\n  c|d", 1, -1, "  [ab\n  c]d", ""},
    {"PAR", "a\nb|c", 1, -1, "[a\nb]c", ""},
    {"PAR", "a\n\n|b", 1, -1, "[a\n\n]b", ""},
    {"PAR", "|ab", 1, -1, nullptr, BEGIN},
    {"PAR", "\n\n|ab", 1, -1, nullptr, BEGIN},
    // Pages.
    {"PAG", "|ab\fcd\fef", 1, 1, "[ab\f]cd\fef", ""},
    {"PAG", "|a\nb\fc\n\fd", 2, 1, "[a\nb\fc\n\f]d", ""},
    {"PAG", "ab\fc|d", 1, 1, "ab\fc[d]", ""},
    {"PAG", "ab\fc|d", 2, 1, nullptr, END},
    {"PAG", "ab|", 1, 1, nullptr, END},
    {"PAG", "ab\fc|d", 1, -1, "ab\f[c]d", ""},
    {"PAG", "ab\f|cd", 1, -1, "[ab\f]cd", ""},
    {"PAG", "a\nb\fc\nd\fe|f", 2, -1, "a\nb\f[c\nd\fe]f", ""},
    {"PAG", "a\nb|c", 1, -1, "[a\nb]c", ""},
    {"PAG", "a|b", 2, -1, nullptr, BEGIN},
    {"PAG", "|ab", 1, -1, nullptr, BEGIN},
    // Buffer ends, in either direction.
    {"BB", "ab\nc|d", 1, 1, "[ab\nc]d", ""},
    {"BB", "ab\nc|d", 1, -1, "[ab\nc]d", ""},
    {"BB", "|ab", 1, 1, "[]ab", ""},
    {"EB", "a|b\ncd", 1, 1, "a[b\ncd]", ""},
    {"EB", "a|b\ncd\n", 1, -1, "a[b\ncd\n]", ""},
    {"EB", "ab|", 1, 1, "ab[]", ""},
    // Marks: the count names the mark, the mark decides the direction.
    {"M", "a#b\ncd|e", 3, 1, "a[b\ncd]e", ""},
    {"M", "a|b\ncd#e", 10, -1, "a[b\ncd]e", ""},
    {"M", "a|#b", 2, 1, "a[]b", ""},
    {"M", "a|b#", 11, 1, nullptr, "Illegal mark number"},
    {"M", "a|b", 4, 1, nullptr, "Mark not set"},
    // The select point, on either side of the cursor.
    {"SR", "a#b\ncd|e", 1, 1, "a[b\ncd]e", ""},
    {"SR", "a|bc\nd#e", 1, -1, "a[bc\nd]e", ""},
    {"SR", "a|b", 1, 1, nullptr, "No select point"},
    // Vertical steps to the cursor's column.
    {"V", "ab|cd\nefgh\n", 1, 1, "ab[cd\nef]gh\n", ""},
    {"V", "abc|d\nx\nabcdef", 2, 1, "abc[d\nx\nabc]def", ""},
    {"V", "abc|\nx\n", 1, 1, "abc[\nx]\n", ""},
    {"V", "abcdefghij|k\n\txyz", 1, 1, "abcdefghij[k\n\txy]z", ""},
    {"V", "ab\nc|d", 1, 1, nullptr, END},
    {"V", "abc\nd|e", 1, -1, "a[bc\nd]e", ""},
    {"V", "abcdef\nx\nabc|d", 2, -1, "abc[def\nx\nabc]d", ""},
    {"V", "\nab|c", 1, -1, "[\nab]c", ""},
    {"V", "ab|c\nd", 1, -1, nullptr, BEGIN},
};

std::string describe(const EntityCase& c) {
    std::string s = std::string(c.entity) + " count " + std::to_string(c.count) +
                    (c.direction == 1 ? " forward" : " reverse") + " on \"";
    for (char ch : std::string(c.before)) {
        if (ch == '\n') s += "\\n";
        else if (ch == '\f') s += "\\f";
        else if (ch == '\t') s += "\\t";
        else s += ch;
    }
    return s + "\"";
}

class EntityTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
    }

    // Loads the marked text and puts the cursor, its line and column, and the
    // tracked position where the marks say.
    Marked place(const std::string& before, int tracked_index) {
        Marked m = parse_marks(before);
        reset_entity_state();
        set_text(m.text);
        cursor = m.cursor;
        cursor_line = line_at(m.text, m.cursor);
        cursor_column = column_at(m.text, m.cursor);
        if (tracked_index >= 0) tracked_positions[current_main][tracked_index] = m.tracked;
        error_flag = 0;
        failure_flag = 0;
        term_flush();
        fake.take_output();
        return m;
    }

    // The range set up at the cursor, as the name parser does, then the handler.
    void call(Handler h, int16_t count, int16_t direction) {
        entity_range = {cursor, cursor, cursor_line, cursor_line};
        seek(*current_buffer, cursor);
        entity_count = count;
        entity_direction = direction;
        h();
    }

    void set_com(const std::string& s) {
        clear_buffer(com());
        insert_chars(com(), reinterpret_cast<const unsigned char*>(s.data()),
                     static_cast<int16_t>(s.size()));
        seek(com(), 1);
    }

    // What the message line shows now.
    std::string message_line() {
        term_flush();
        Screen screen(24, 80, false);
        screen.feed(fake.output);
        return screen.row(24);
    }

    static int tracked_index_for(const EntityCase& c) {
        if (std::strcmp(c.entity, "M") == 0) return c.count;
        if (std::strcmp(c.entity, "SR") == 0) return 0;
        return -1;
    }

    void check_result(const EntityCase& c, const Marked& before, const std::string& text) {
        if (c.after) {
            Marked want = parse_marks(c.after);
            EXPECT_EQ(entity_range.start, want.start);
            EXPECT_EQ(entity_range.end, want.end);
            EXPECT_EQ(entity_range.start_line, line_at(text, want.start));
            EXPECT_EQ(entity_range.end_line, line_at(text, want.end));
        }
        if (*c.error) {
            EXPECT_EQ(message_line(), c.error);
            // Only the clipping of a character count lets the move go on.
            EXPECT_EQ(error_flag, std::strcmp(c.entity, "C") == 0 ? 0 : 1);
        } else {
            EXPECT_EQ(error_flag, 0);
            EXPECT_EQ(message_line(), "");
        }
        if (std::strcmp(c.entity, "M") == 0 && !*c.error) {
            EXPECT_EQ(entity_direction, before.tracked > before.cursor ? 1 : -1);
        }
        if (std::strcmp(c.entity, "SR") == 0 && !*c.error) {
            EXPECT_EQ(tracked_positions[current_main][0], 0) << "select point not cleared";
        }
        EXPECT_EQ(this->text(), text) << "an entity must not change the text";
    }
};

TEST_F(EntityTest, HandlersComputeTheRangeFromTheCursor) {
    for (const EntityCase& c : cases) {
        SCOPED_TRACE(describe(c));
        Marked m = place(c.before, tracked_index_for(c));
        call(handler_of(c.entity), c.count, c.direction);
        check_result(c, m, m.text);
    }
}

TEST_F(EntityTest, ArgumentParserGivesTheSameRanges) {
    for (const EntityCase& c : cases) {
        SCOPED_TRACE(describe(c));
        Marked m = place(c.before, tracked_index_for(c));
        std::string arg = std::string(c.direction == 1 ? "+" : "-") + std::to_string(c.count) + "@" +
                          c.entity + ".";
        set_com(arg);
        current_direction = 1;
        EXPECT_EQ(parse_entity_argument(), 1);
        EXPECT_EQ(com().pos, static_cast<TextPos>(arg.size())) << "the name is read to its end only";
        check_result(c, m, m.text);
    }
}

// The same texts inside a buffer of several pages, starting near a page
// boundary, with the window at the other end of the buffer when the entity
// starts.  A prefix ending in an empty line and any suffix leave every range
// alone that stops short of the ends of the small text.
TEST_F(EntityTest, FarInsideALargeBufferTheRangesAreTheSame) {
    std::string prefix;
    while (prefix.size() + 23 <= 5 * 256 - 5) prefix += "Padding line of words.\n";
    prefix.append(5 * 256 - 5 - prefix.size(), 'x');
    prefix += "\n\n";  // the small text starts at 1278, three bytes before a page
    std::string suffix = "\n";
    for (int i = 0; i < 60; ++i) suffix += "Suffix line with more words.\n";
    const TextPos shift = static_cast<TextPos>(prefix.size());
    int checked = 0;
    for (const EntityCase& c : cases) {
        if (*c.error || !c.after || !std::strcmp(c.entity, "BB") || !std::strcmp(c.entity, "EB"))
            continue;
        Marked small = parse_marks(c.before);
        Marked want = parse_marks(c.after);
        bool start_free = want.start == small.cursor || want.start > 1;
        bool end_free = want.end == small.cursor || want.end <= static_cast<TextPos>(small.text.size());
        if (!start_free || !end_free) continue;
        SCOPED_TRACE(describe(c));
        Marked m = place(prefix + c.before + suffix, tracked_index_for(c));
        seek(*current_buffer, current_buffer->length + 1);
        call(handler_of(c.entity), c.count, c.direction);
        EXPECT_EQ(entity_range.start, want.start + shift);
        EXPECT_EQ(entity_range.end, want.end + shift);
        EXPECT_EQ(entity_range.start_line, line_at(m.text, want.start + shift));
        EXPECT_EQ(entity_range.end_line, line_at(m.text, want.end + shift));
        EXPECT_EQ(error_flag, 0);
        ++checked;
    }
    EXPECT_GT(checked, 40) << "the filter left too few cases to compare";
}

TEST_F(EntityTest, BufferEndsOfALargeBuffer) {
    std::string t;
    for (int i = 0; i < 400; ++i) t += "line " + std::to_string(i) + " of the text\n";
    set_text(t);
    cursor = static_cast<TextPos>(t.size() / 2);
    cursor_line = line_at(t, cursor);
    call(ent_EB, 1, -1);
    EXPECT_EQ(entity_range.end, static_cast<TextPos>(t.size()) + 1);
    EXPECT_EQ(entity_range.end_line, 401);
    EXPECT_EQ(entity_range.start, cursor);
    call(ent_BB, 1, 1);
    EXPECT_EQ(entity_range.start, 1);
    EXPECT_EQ(entity_range.start_line, 1);
    EXPECT_EQ(entity_range.end, cursor);
    EXPECT_EQ(entity_range.end_line, cursor_line);
}

// The syntax [+|-][count]@NAME and what it leaves in the count and direction.
TEST_F(EntityTest, ArgumentSyntax) {
    struct Row {
        const char* com;
        int16_t current;   // current_direction
        int result;
        int16_t count, direction;
        TextPos pos_after;  // COM's position afterwards
        const char* error;
    } rows[] = {
        {"@C.", 1, 1, 1, 1, 3, ""},
        {"@C.", -1, 1, 1, -1, 3, ""},
        {"-3@C.", 1, 1, 3, -1, 5, ""},
        {"+12@c.", -1, 1, 12, 1, 6, ""},
        // A character that starts no argument is passed over, and the sign
        // and count read before it are forgotten.
        {"-x@C.", 1, 1, 1, 1, 5, ""},
        {"7 @C.", 1, 1, 1, 1, 5, ""},
        {"", 1, 0, 1, 1, 1, "Command syntax error"},
        {"+", 1, 0, 1, 1, 2, "Command syntax error"},
        {"-12", 1, 0, 12, -1, 4, "Command syntax error"},
        {"xyz", 1, 0, 1, 1, 4, "Command syntax error"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.com);
        place("abcd|efghijklmnopqrstu", -1);
        set_com(r.com);
        current_direction = r.current;
        EXPECT_EQ(parse_entity_argument(), r.result);
        EXPECT_EQ(entity_count, r.count);
        EXPECT_EQ(entity_direction, r.direction);
        EXPECT_EQ(com().pos, r.pos_after);
        EXPECT_EQ(message_line(), r.error);
        EXPECT_EQ(error_flag, *r.error ? 1 : 0);
        if (r.result == 1) {
            EXPECT_EQ(entity_range.end - entity_range.start, r.count) << "C ran with the count read";
        }
    }
}

// A count past what the number reader holds comes out negative: it must not
// make a range that runs the wrong way.
TEST_F(EntityTest, NegativeCharacterCountCoversNothing) {
    for (int16_t direction : {1, -1}) {
        place("ab|cd", -1);
        call(ent_C, -3, direction);
        EXPECT_EQ(entity_range.start, 3);
        EXPECT_EQ(entity_range.end, 3);
        EXPECT_EQ(error_flag, 0);
        EXPECT_EQ(current_buffer->pos, 3);
    }
}

TEST_F(EntityTest, UnknownNameReadsAtMostEightCharacters) {
    struct Row {
        const char* com;
        TextPos pos_after;
    } rows[] = {{"@XYZ", 5}, {"@XYZABCDEFGH.", 10}, {"@P", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.com);
        place("ab|c", -1);
        last_entity_kind = 4;
        set_com(r.com);
        EXPECT_EQ(parse_entity_argument(), 1);
        EXPECT_EQ(com().pos, r.pos_after);
        EXPECT_EQ(message_line(), "Unknown entity");
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(last_entity_kind, 4) << "no entity was named";
    }
}

// While the executor skips after an error, the error flag is set: reading a
// command's entity argument must consume it without a report of its own.
TEST_F(EntityTest, ArgumentReadWhileSkippingKeepsTheEarlierMessage) {
    place("|foo bar baz", -1);
    show_error("Mark not set");
    failure_flag = FAILING;
    set_com("+12@W.");
    EXPECT_EQ(parse_entity_argument(), 1);
    EXPECT_EQ(com().pos, 6) << "the whole argument is consumed";
    EXPECT_EQ(entity_count, 12);
    EXPECT_EQ(entity_range.end, 1) << "the handler is skipped";
    EXPECT_EQ(message_line(), "Mark not set");
}

TEST_F(EntityTest, SkippedDeletionAfterAnErrorKeepsItsMessage) {
    place("|first line\nsecond", -1);
    run("-@EL:D+12@W");
    EXPECT_EQ(message_line(), BEGIN);
    EXPECT_EQ(text(), "first line\nsecond");
}

TEST_F(EntityTest, NamedKindsAreRemembered) {
    place("|ab cd", -1);
    set_com("+@W.");
    parse_entity_argument();
    set_com("+@PAR.");
    parse_entity_argument();
    EXPECT_EQ(last_entity_kind, 5);
    EXPECT_EQ(previous_entity_kind, 4);
    // Skipped handlers still count as named.
    failure_flag = FAILING;
    set_com("+@EL.");
    parse_entity_argument();
    EXPECT_EQ(last_entity_kind, 1);
    EXPECT_EQ(previous_entity_kind, 5);
}

TEST_F(EntityTest, DeleteSlotOfEachKind) {
    const int slots[] = {1, 2, 4, 3, 5, 7, 8, 9, 3};
    for (int16_t kind = 0; kind <= 8; ++kind) EXPECT_EQ(delete_slot_for_kind(kind), slots[kind]) << kind;
}

// Two steps down from column 30 through a line of 10 characters come back
// to column 30; a move of any other kind takes a new goal column.
TEST_F(EntityTest, VerticalStepsKeepTheirGoalColumn) {
    std::string long_line(40, 'a');
    std::string t = long_line + "\n0123456789\n" + long_line + "\n";
    set_text(t);
    cursor = 30;
    cursor_line = 1;
    cursor_column = 30;
    auto step = [&] {
        call(ent_V, 1, 1);
        ASSERT_EQ(error_flag, 0);
        // What the move does with the range.
        cursor = entity_range.end;
        cursor_line = entity_range.end_line;
        cursor_column = column_at(t, cursor);
    };
    step();
    EXPECT_EQ(cursor, 52) << "at the line feed of the short line";
    EXPECT_EQ(cursor_column, 11);
    EXPECT_EQ(last_vertical_column, 11);
    step();
    EXPECT_EQ(cursor_line, 3);
    EXPECT_EQ(cursor_column, 30);
    EXPECT_EQ(cursor, 53 + 29);

    // Back up by one line, then the cursor moved to column 5 by something else.
    call(ent_V, 1, -1);
    cursor = entity_range.start;
    cursor_line = entity_range.start_line;
    EXPECT_EQ(cursor, 52);
    cursor = 46;
    cursor_column = 5;
    call(ent_V, 1, 1);
    EXPECT_EQ(goal_column, 5);
    EXPECT_EQ(entity_range.end, 53 + 4);
}

TEST_F(EntityTest, FailedVerticalStepLeavesItsStateAlone) {
    place("ab\nc|d", -1);
    last_vertical_line = 7;
    last_vertical_column = 9;
    call(ent_V, 1, 1);
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(last_vertical_line, 7);
    EXPECT_EQ(last_vertical_column, 9);
}

// Without a select point, SR right after a search covers the text found.
// The executor's record of the element before is undo_kind for a move and
// previous_undo_kind for a command's argument (the command's lookup has
// already replaced undo_kind).
TEST_F(EntityTest, SelectRangeAfterASearchCoversTheTextFound) {
    struct Row {
        const char* name;
        bool argument;
        int16_t undo, previous_undo;
        bool selects;
    } rows[] = {
        {"move after a search", false, 1, 0, true},
        {"argument after a search", true, 3, 1, true},
        {"move after a command that followed a search", false, 0, 1, false},
        {"argument after a command that followed a search", true, 3, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        place("the |cat\nsat", -1);
        store_string_in_slot(text_slots[0], "cat\ns");
        last_entity_kind = KIND_SEARCH;
        undo_kind = r.undo;
        previous_undo_kind = r.previous_undo;
        if (r.argument) {
            set_com("+@SR.");
            EXPECT_EQ(parse_entity_argument(), 1);
        } else {
            set_com("SR.");
            entity_count = 1;
            entity_direction = 1;
            parse_entity_name();
        }
        if (r.selects) {
            EXPECT_EQ(error_flag, 0);
            EXPECT_EQ(entity_range.start, 5);
            EXPECT_EQ(entity_range.end, 10);
            EXPECT_EQ(entity_range.end_line, 2);
        } else {
            EXPECT_EQ(message_line(), "No select point");
        }
    }
}

TEST_F(EntityTest, SelectRangeAfterAMoveThatWasNoSearch) {
    place("the |cat", -1);
    store_string_in_slot(text_slots[0], "cat");
    last_entity_kind = 4;
    undo_kind = 1;
    set_com("SR.");
    parse_entity_name();
    EXPECT_EQ(message_line(), "No select point");
}

// Through the executor: BB as a move stays put, as a deletion it takes the
// text before the cursor in either direction; C clipped at the end still moves.
TEST_F(EntityTest, CommandStringsUseTheRanges) {
    set_text("one two three");
    run("+8@C");
    EXPECT_EQ(cursor, 9);
    run("+@BB");
    EXPECT_EQ(cursor, 9);
    EXPECT_EQ(error_flag, 0);
    run(":D+@BB");
    EXPECT_EQ(text(), "three");
    EXPECT_EQ(cursor, 1);

    set_text("one two three");
    run("+8@C");
    run(":D-@BB");
    EXPECT_EQ(text(), "three");

    set_text("abcde");
    run("+3@C");
    run("+3@C");
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(message_line(), END);
}

}  // namespace
