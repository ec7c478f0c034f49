// The key reader: escape sequences decoded into function keys, undefined
// sequences dropped, the prefix key folded into the next key, the message
// line cleared, the status refreshed only in a pause, and the recording and
// replay of learned key sequences.
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include "control/buffers.h"
#include "display/status.h"
#include "display/terminal.h"
#include "edit/learn.h"
#include "keys/keyboard.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

class KeyboardTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
    }
    // What the user sees on a row, everything sent so far included.
    std::string screen_row(int r) {
        term_flush();
        Screen s;
        s.feed(fake.output);
        return s.row(r);
    }
    static std::string slot_text(const PadSlot& slot) {
        std::string s;
        TextPos saved = pad().pos;
        seek(pad(), slot.start);
        for (int32_t i = 0; i < slot.length; ++i) s += static_cast<char>(get_next_char(pad()));
        seek(pad(), saved);
        return s;
    }
};

const int F = FUNCTION_KEY_BASE;

TEST_F(KeyboardTest, EverySequenceOfTheKeyboardDecodesToItsKey) {
    struct Case { const char* bytes; int key; } cases[] = {
        {"\x1b[10~", F + 0},  {"\x1b[14~", F + 4},  {"\x1b[17~", F + 6},  {"\x1b[18~", F + 7},
        {"\x1b[19~", F + 8},  {"\x1b[20~", F + 9},  {"\x1b[21~", F + 10}, {"\x1b[23~", F + 11},
        {"\x1b[24~", F + 12}, {"\x1b[25~", F + 13}, {"\x1b[26~", F + 14}, {"\x1b[28~", F + 15},
        {"\x1b[29~", F + 16}, {"\x1b[31~", F + 17}, {"\x1b[32~", F + 18}, {"\x1b[33~", F + 19},
        {"\x1b[34~", F + 20}, {"\x1b[1~", F + 21},  {"\x1b[2~", F + 22},  {"\x1b[3~", F + 23},
        {"\x1b[4~", F + 24},  {"\x1b[5~", F + 25},  {"\x1b[6~", F + 26},
        {"\x1b[A", F + 27},   {"\x1bOA", F + 27},   {"\x1b[D", F + 28},   {"\x1bOD", F + 28},
        {"\x1b[B", F + 29},   {"\x1bOB", F + 29},   {"\x1b[C", F + 30},   {"\x1bOC", F + 30},
        {"\x1bOp", F + 31},   {"\x1bOq", F + 32},   {"\x1bOr", F + 33},   {"\x1bOs", F + 34},
        {"\x1bOt", F + 35},   {"\x1bOu", F + 36},   {"\x1bOv", F + 37},   {"\x1bOw", F + 38},
        {"\x1bOx", F + 39},   {"\x1bOy", F + 40},   {"\x1bOl", F + 41},   {"\x1bOm", F + 42},
        {"\x1bOn", F + 43},   {"\x1bOP", F + 44},   {"\x1bOQ", F + 45},   {"\x1bOR", F + 46},
        {"\x1bOS", F + 47},   {"\x1bOM", F + 48},
        {"\x1b\x1b", 27},     {"a", 'a'},           {"\x7f", 127},        {"\xff", 255},
        {"[", '['},           {"O", 'O'},           {"~", '~'},
    };
    for (const auto& c : cases) {
        // A sentinel after each sequence proves that exactly its bytes were taken.
        fake.input = std::string(c.bytes) + "z";
        EXPECT_EQ(read_key(), c.key) << "bytes " << (c.bytes + 1);
        EXPECT_EQ(read_key(), 'z') << "after " << (c.bytes + 1);
        EXPECT_EQ(error_flag, 0);
    }
}

TEST_F(KeyboardTest, UndefinedSequenceIsReportedAndDroppedUpToTheByteThatDidNotFit) {
    struct Case { const char* bytes; int next; } cases[] = {
        {"\x1bxz", 'z'},      // ESC and a byte that starts no sequence
        {"\x1b[27~", '~'},    // 7 does not fit after 2: the ~ is a key of its own
        {"\x1b[15~", '~'},
        {"\x1b[2zq", 'q'},    // the z that did not fit goes too
        {"\x1b[4xq", 'q'},    // a byte other than ~ where ~ is required
        {"\x1b[7z", 'z'},
        {"\x1b[3~5", '5'},    // a defined sequence, for contrast: no report
        {"\x1bOzq", 'q'},
        {"\x1bOaq", 'q'},
    };
    for (const auto& c : cases) {
        fake.output.clear();
        fake.input = c.bytes;
        int first = read_key();
        bool defined = first >= F;
        if (defined) first = read_key();
        EXPECT_EQ(first, c.next) << "bytes " << (c.bytes + 1);
        EXPECT_EQ(error_flag, 0) << "read_key returns with the error flag clear";
        EXPECT_TRUE(fake.input.empty());
        if (!defined) {
            EXPECT_EQ(screen_row(24), "Undefined escape sequence") << "bytes " << (c.bytes + 1);
            EXPECT_NE(fake.output.find('\x07'), std::string::npos) << "the bell rings";
        } else {
            EXPECT_EQ(screen_row(24), "");
        }
        message_shown = 0;
    }
}

TEST_F(KeyboardTest, PrefixKeyIsFoldedIntoTheKeyThatFollows) {
    struct Case { const char* bytes; int16_t code, prefix, function; } cases[] = {
        {"x", 'x', 0, 0},
        {"\x1bOPx", 'x', 1, 0},
        {"\x1bOP\x1bOPx", 'x', 1, 0},          // twice is once
        {"\x1bOP\x1b[A", 27, 1, 1},            // a prefixed function key
        {"\x1b[21~", 10, 0, 1},
        {"\x1bOP\x1bOM", 48, 1, 1},
        {"\x1bOP\x1b[2zq", 'q', 1, 0},         // an undefined sequence in between is retried within the key
    };
    for (const auto& c : cases) {
        fake.input = c.bytes;
        KeyCode k = get_key();
        EXPECT_EQ(k.code, c.code) << "bytes " << c.bytes;
        EXPECT_EQ(k.prefix_flag, c.prefix) << "bytes " << c.bytes;
        EXPECT_EQ(k.function_key_flag, c.function) << "bytes " << c.bytes;
        EXPECT_EQ(prefix_flag, c.prefix);
        EXPECT_EQ(function_key_flag, c.function);
        EXPECT_TRUE(fake.input.empty());
    }
    // The flags belong to one key only.
    fake.input = "\x1bOPab";
    EXPECT_EQ(get_key().prefix_flag, 1);
    KeyCode plain = get_key();
    EXPECT_EQ(plain.code, 'b');
    EXPECT_EQ(plain.prefix_flag, 0);
    EXPECT_EQ(prefix_flag, 0);
}

TEST_F(KeyboardTest, NextKeyClearsTheMessageLineBeforeItIsActedOn) {
    show_message("Something to read");
    ASSERT_EQ(screen_row(24), "Something to read");
    set_write_position(7, 12);
    fake.input = "k";
    KeyCode k = get_key();
    EXPECT_EQ(k.code, 'k');
    EXPECT_EQ(message_shown, 0);
    EXPECT_EQ(screen_row(24), "");
    EXPECT_EQ(write_row, 7);
    EXPECT_EQ(write_column, 12);
}

int typed_after_pause() {
    static const char keys[] = "pq";
    static int next = 0;
    return keys[next++ % 2];
}

TEST_F(KeyboardTest, StatusIsBroughtUpToDateOnlyWhenNoKeyIsWaiting) {
    cursor_line = 57;
    fake.input = "ab";
    get_key();
    get_key();
    EXPECT_NE(status_shown.line, 57) << "keys were queued: no refresh";
    // Nothing waiting: the refresh comes before the editor blocks.
    fake.on_input_exhausted = typed_after_pause;
    get_key();
    EXPECT_EQ(status_shown.line, 57);
    EXPECT_NE(screen_row(1).find("57"), std::string::npos) << screen_row(1);
}

TEST_F(KeyboardTest, EndOfInputEndsTheEditorWithAFailingStatus) {
    fake.input = "";
    EXPECT_EXIT(console_read_byte(), [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
                "");
}

TEST_F(KeyboardTest, KeyRecordsUseOneCharacterOrThreeDigits) {
    struct Case { int16_t code, prefix, function; const char* record; } cases[] = {
        {'a', 0, 0, "Aa"},    {'1', 0, 0, "A049"}, {13, 0, 0, "A013"}, {' ', 0, 0, "A "},
        {'~', 0, 0, "A~"},    {127, 0, 0, "A127"}, {233, 0, 0, "A233"}, {'b', 1, 0, "Gb"},
        {'0', 1, 0, "G048"},  {27, 0, 1, "F027"},  {40, 0, 1, "F("},    {48, 0, 1, "F048"},
        {27, 1, 1, "B027"},   {10, 1, 1, "B010"},
    };
    for (const auto& c : cases) {
        char out[5];
        KeyCode k{c.code, c.prefix, c.function};
        int n = format_key_record(k, out);
        EXPECT_EQ(std::string(out), c.record);
        EXPECT_EQ(n, static_cast<int>(std::string(c.record).size()));
    }
}

class LearningTest : public KeyboardTest {
protected:
    PadSlot* other = nullptr;
    void SetUp() override {
        KeyboardTest::SetUp();
        // A definition ahead of the learned slot and one behind it, so that
        // growing the learned slot must move the second and not the first.
        store_string_in_slot(key_slot(0, 0, 2), "before");
        learned_key = KeyCode{10, 0, 1};
        clear_slot(key_slot(0, 1, 10));
        store_string_in_slot(key_slot(0, 0, 1), ":I/after/.");
        other = &key_slot(0, 0, 1);
        learning = 1;
    }
};

TEST_F(LearningTest, KeysAreRecordedUntilTheLearnedKeyEndsIt) {
    // a, 1, Return, cursor up, prefix b, prefix F010 (not the learned key),
    // then F010 itself, then z.
    fake.input = "a1\r\x1b[A\x1bOPb\x1bOP\x1b[21~\x1b[21~z";
    std::string codes;
    for (int i = 0; i < 6; ++i) codes += std::to_string(get_key().code) + " ";
    EXPECT_EQ(codes, "97 49 13 27 98 10 ");
    EXPECT_EQ(learning, 1);
    KeyCode after = get_key();
    EXPECT_EQ(after.code, 'z') << "the learned key is not returned";
    EXPECT_EQ(after.function_key_flag, 0);
    EXPECT_EQ(learning, 0);
    EXPECT_EQ(slot_text(key_slot(0, 1, 10)), "AaA049A013F027GbB010");
    EXPECT_EQ(slot_text(key_slot(0, 0, 2)), "before");
    EXPECT_EQ(slot_text(*other), ":I/after/.");
    EXPECT_EQ(pad().length, 6 + 20 + 10);
    // z came after learning ended: not recorded.
    EXPECT_EQ(key_slot(0, 1, 10).length, 20);
}

// The key prompt names the prefix key and b as GA066; pressing that same
// key again, in either case, is what ends the learning.
TEST_F(KeyboardTest, PrefixedLetterEndsLearningIntoItsKeyInEitherCase) {
    for (const char* end : {"\x1bOPb", "\x1bOPB"}) {
        SCOPED_TRACE(end);
        run(":LNLGA066");
        ASSERT_EQ(learning, 1);
        fake.input = std::string("x") + end + "y";
        EXPECT_EQ(get_key().code, 'x');
        KeyCode after = get_key();
        EXPECT_EQ(after.code, 'y') << "the learned key is not returned";
        EXPECT_EQ(after.prefix_flag, 0);
        EXPECT_EQ(learning, 0);
        EXPECT_EQ(slot_text(key_slot(1, 0, 'B')), "Ax");
    }
}

TEST_F(LearningTest, EndOfLearningShowsOnTheModeLineAtOnce) {
    update_status();
    ASSERT_NE(screen_row(23).find("Learning"), std::string::npos) << screen_row(23);
    // y is already waiting, so only the end of learning itself can refresh.
    fake.input = "\x1b[21~y";
    EXPECT_EQ(get_key().code, 'y');
    EXPECT_EQ(learning, 0);
    EXPECT_EQ(screen_row(23).find("Learning"), std::string::npos) << screen_row(23);
}

class ReplayTest : public KeyboardTest {
protected:
    void replay(const char* sequence, int16_t times) {
        store_string_in_slot(key_slot(0, 1, 7), sequence);
        replayed_key = KeyCode{7, 0, 1};
        replay_offset = 0;
        replays_to_do = times;
        executing = 1;
    }
    // Codes and flags of the next n keys, as text.
    std::string keys(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            KeyCode k = get_key();
            s += (k.prefix_flag ? "G" : "") + std::string(k.function_key_flag ? "F" : "A") +
                 std::to_string(k.code) + " ";
        }
        return s;
    }
};

TEST_F(ReplayTest, SequenceIsReplayedTheGivenNumberOfTimesThenTheKeyboardFollows) {
    replay("AaA049F027GbB010", 2);
    fake.input = "k";
    show_message("kept");
    EXPECT_EQ(keys(10), "A97 A49 F27 GA98 GF10 A97 A49 F27 GA98 GF10 ");
    EXPECT_EQ(executing, 0);
    EXPECT_EQ(fake.input, "k") << "the keyboard was not read while replaying";
    EXPECT_EQ(message_shown, 1) << "replayed keys do not clear the message line";
    EXPECT_EQ(keys(1), "A107 ");
}

TEST_F(ReplayTest, CountOfZeroReplaysOnce) {
    replay("AxAy", 0);
    fake.input = "k";
    EXPECT_EQ(keys(3), "A120 A121 A107 ");
}

TEST_F(ReplayTest, ReplayedKeysAreNotRecordedWhileLearning) {
    replay("AxAy", 1);
    learned_key = KeyCode{9, 0, 1};
    clear_slot(key_slot(0, 1, 9));
    learning = 1;
    fake.input = "k";
    EXPECT_EQ(keys(3), "A120 A121 A107 ");
    EXPECT_EQ(slot_text(key_slot(0, 1, 9)), "Ak");
}

TEST_F(ReplayTest, MalformedRecordEndsTheReplayAndTheKeyboardIsRead) {
    struct Case { const char* sequence; const char* expected; } cases[] = {
        {"Ax:D.", "A120 A107 "},   // not a record at all
        {"AxA04", "A120 A107 "},   // three digits cut short
        {"AxA", "A120 A107 "},     // a record of one character
        {"AxF099", "A120 A107 "},  // no such function key
        {"AxA4y9", "A120 A107 "},
    };
    for (const auto& c : cases) {
        replay(c.sequence, 3);
        fake.input = "k";
        EXPECT_EQ(keys(2), c.expected) << c.sequence;
        EXPECT_EQ(executing, 0) << c.sequence;
    }
}

}  // namespace
