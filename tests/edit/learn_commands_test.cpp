// The key commands K, LK and SK, and learning (LNL) and replaying (LNE) key
// sequences through the main loop.
#include <gtest/gtest.h>
#include <string>
#include "command/executor.h"
#include "control/buffers.h"
#include "control/mainloop.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/learn.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/screen.h"

namespace {

// Fixture that starts the editor's state and terminal for each test, so that commands can be run
// directly or keys can be scripted in fake.input and passed through the main loop.
class KeyCommandTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
        term_setup();
        screen_reset();
    }
    // Reads a key's definition out of the pad, where key slots keep only a start and a length. The
    // pad's position is put back afterwards, so looking at a slot does not disturb the commands
    // under test.
    static std::string slot_text(const PadSlot& slot) {
        std::string s;
        TextPos saved = pad().pos;
        seek(pad(), slot.start);
        for (int32_t i = 0; i < slot.length; ++i) s += static_cast<char>(get_next_char(pad()));
        seek(pad(), saved);
        return s;
    }
    PadSlot& plain(int code) { return key_slot(0, 0, code); }
    PadSlot& function(int code) { return key_slot(0, 1, code); }
    // The message line as a person sees it.
    // One key through the main loop for every key scripted.
    void press_all() {
        while (!fake.input.empty()) main_iteration();
    }
};

// A001 names the key by its decimal code, so it is the byte \x01. The backticks only delimit the
// definition and are not stored.
TEST_F(KeyCommandTest, KBindsAKeyThatThenRunsAndSkShowsIt) {
    set_text("one two three");
    run(":KA001`:D+@W.`");
    EXPECT_EQ(slot_text(plain(1)), ":D+@W.");
    EXPECT_EQ(error_flag, 0);

    fake.input = "\x01";
    press_all();
    EXPECT_EQ(text(), "two three") << "Ctrl-A now deletes a word";

    // The deletion above has already marked the buffer; clearing that shows that SK marks it too.
    clear_modified();
    run("@EB:SKA001");
    EXPECT_EQ(text(), "two three:D+@W.");
    EXPECT_EQ(cursor, 10) << "the cursor stays in front of the inserted definition";
    EXPECT_EQ(modified[current_main], 1);
}

TEST_F(KeyCommandTest, LkLoadsTheWholeBufferIntoTheKeyAfterEditing) {
    run(":KA001'first'");
    set_text("");
    run(":SKA001");
    ASSERT_EQ(text(), "first");
    // Edit the shown definition into another command string.
    run(":D+5@C");
    // The definition contains slashes of its own, so the outer string uses a different delimiter.
    run(":I':I/ab/.'");
    ASSERT_EQ(text(), ":I/ab/.");
    const TextPos at = cursor;
    run(":LKA001");
    EXPECT_EQ(slot_text(plain(1)), ":I/ab/.");
    EXPECT_EQ(cursor, at) << "LK leaves the cursor alone";
    EXPECT_EQ(text(), ":I/ab/.");

    set_text("");
    fake.input = "\x01";
    press_all();
    EXPECT_EQ(text(), "ab") << "Ctrl-A runs the loaded definition";
}

// The definition ends in a newline, so "top" keeps a line to itself and the old lines move down by
// two rows.
TEST_F(KeyCommandTest, SkOfAManyLineDefinitionShowsItsLinesBelowTheCursor) {
    set_text("top\nbottom");
    redraw_lines(window_top, window_bottom);
    run(":KF011'one\ntwo\n'");
    run(":SKF011");
    EXPECT_EQ(text(), "one\ntwo\ntop\nbottom");
    term_flush();
    Screen s;
    s.feed(fake.output);
    EXPECT_EQ(s.row(12), "one") << s.dump();
    EXPECT_EQ(s.row(13), "two") << s.dump();
    EXPECT_EQ(s.row(14), "top") << s.dump();
    EXPECT_EQ(s.row(15), "bottom") << s.dump();
}

// A key that was never defined and one defined as an empty string behave alike: nothing is
// inserted, no error is raised and the buffer is not marked as changed.
TEST_F(KeyCommandTest, SkOfAnUnsetOrEmptyKeyChangesNothing) {
    set_text("text");
    run(":SKGF020");
    run(":KA002''");
    run(":SKA002");
    EXPECT_EQ(text(), "text");
    EXPECT_EQ(modified[current_main], 0);
    EXPECT_EQ(error_flag, 0);
}

// A key is written as A, F or GF and exactly three digits. Its number is checked before the string
// is looked for: A128 without a string is a bad number, while A001 without one is incomplete. The
// first numbers refused are 128 for A and 49 for F and GF.
TEST_F(KeyCommandTest, MalformedOrOutOfRangeSpecifiersDefineNothing) {
    struct Case { const char* commands; const char* message; } cases[] = {
        {":KA01'x'", "Command syntax error"},   // two digits, then the delimiter
        {":KA1", "Incomplete command"},
        {":KX001'x'", "Command syntax error"},
        {":KGX001'x'", "Command syntax error"},
        {":KA001", "Incomplete command"},        // no string after the key
        {":KA128", "Bad key number"},
        {":KF049", "Bad key number"},
        {":KGF049", "Bad key number"},
        {":LKA200", "Bad key number"},
        {":SKF1", "Incomplete command"},
        {":LNLA12", "Incomplete command"},
        {":LNEF0x9", "Command syntax error"},
    };
    for (const auto& c : cases) {
        fake.output.clear();
        // A refused command must not leave part of a definition in the pad.
        int32_t pad_length = pad().length;
        run(c.commands);
        EXPECT_EQ(error_flag, 1) << c.commands;
        EXPECT_EQ(message_line(), c.message) << c.commands;
        EXPECT_EQ(pad().length, pad_length) << c.commands;
        EXPECT_EQ(learning, 0) << c.commands;
        EXPECT_EQ(executing, 0) << c.commands;
        // Cleared because commands are skipped while an error stands, which would hide the next
        // case.
        error_flag = 0;
    }
    // A start of 0 marks a slot that has never been defined. The highest valid codes, 127 and 48,
    // are included.
    for (int code : {0, 1, 12, 127}) EXPECT_EQ(plain(code).start, 0) << code;
    for (int code : {0, 1, 48}) EXPECT_EQ(function(code).start, 0) << code;
}

// After the error raised by OE the rest is skipped, yet each command must still step over its key
// and string, or the next one would be read from the wrong place. Learning is switched on
// beforehand, so an LNL or LNE that did run would replace "first" with its own message.
TEST_F(KeyCommandTest, SkippedKeyCommandsKeepTheStringInStepAndChangeNothing) {
    set_text("x");
    learning = 1;
    learned_key = KeyCode{10, 0, 1};
    run(":OE'first':KA001'y':LKA002:SKA003:LNLF011:LNEF010");
    EXPECT_EQ(message_line(), "first") << "a skipped LNL or LNE reports nothing";
    EXPECT_EQ(plain(1).start, 0);
    EXPECT_EQ(plain(2).start, 0);
    EXPECT_EQ(text(), "x");
    EXPECT_EQ(learned_key.code, 10);
    EXPECT_EQ(executing, 0);
}

// Adds key bindings for sessions with the learn key. F010 runs LNLF010, so the same key both
// starts and ends learning into itself.
class LearnTest : public KeyCommandTest {
protected:
    void SetUp() override {
        KeyCommandTest::SetUp();
        // The learn key and the keys used while learning, as the key
        // definition file binds them.
        run(":KF010':LNLF010.'");
        run(":KF030'+@C.'");
        run(":KA013':NL.'");
    }
};

const char* const RIGHT = "\x1b[C";
const char* const F10 = "\x1b[21~";

TEST_F(LearnTest, KeysAreLearnedUntilTheKeyIsPressedAgainAndReplayedThreeTimes) {
    set_text("abcdef");
    // F010 starts learning into itself; x, cursor right and Return are
    // recorded and acted on; F010 ends it; y is typed as usual.
    fake.input = std::string(F10) + "x" + RIGHT + "\r" + F10 + "y";
    press_all();
    EXPECT_EQ(learning, 0);
    // A typed character is recorded as A and the character, other keys as their letter and three
    // digits. The F010 that ends learning is not part of the sequence.
    EXPECT_EQ(slot_text(function(10)), "AxF030A013");
    EXPECT_EQ(text(), "xa\nybcdef");

    run("3:LNEF010");
    EXPECT_EQ(executing, 1);
    // Nine keys come from the learned sequence; the keyboard is not read.
    fake.input = "k";
    // Three rounds of three keys, one for each pass of the main loop. press_all would not do here,
    // since it runs until the waiting k has been read as well.
    for (int i = 0; i < 9; ++i) main_iteration();
    EXPECT_EQ(executing, 0);
    EXPECT_EQ(fake.input, "k");
    // Each round types x, steps over one letter and breaks the line, starting after the y: "yxb",
    // then "xc", then "xd", with "ef" left over.
    EXPECT_EQ(text(), "xa\nyxb\nxc\nxd\nef");
    EXPECT_EQ(slot_text(function(10)), "AxF030A013") << "replaying leaves the sequence as it was";
}

TEST_F(LearnTest, LearningShowsOnTheModeLineAndRefusesLearnAndReplay) {
    run(":LNLF011");
    ASSERT_EQ(learning, 1);
    EXPECT_EQ(learned_key.code, 11);
    EXPECT_EQ(learned_key.function_key_flag, 1);
    update_status();
    term_flush();
    Screen s;
    s.feed(fake.output);
    EXPECT_NE(s.row(23).find("Learning"), std::string::npos) << s.row(23);

    // While learning is on, neither a replay nor learning into another key may start, and the key
    // being learned stays F011.
    for (const char* refused : {":LNEF010", ":LNLF012"}) {
        fake.output.clear();
        error_flag = 0;
        run(refused);
        EXPECT_EQ(message_line(), "Already learning") << refused;
        EXPECT_EQ(learned_key.code, 11) << refused;
        EXPECT_EQ(executing, 0) << refused;
    }
    EXPECT_EQ(function(12).start, 0);
}

// Keys learned later can be appended only if the slot ends the pad, so its old text is removed and
// it restarts empty just past the end. The text of A006 lay behind the removed part, so its slot
// has to follow it.
TEST_F(LearnTest, LearningEmptiesTheKeyAndMovesItToTheEndOfPad) {
    run(":KA005'old text'");
    run(":KA006'after'");
    run(":LNLA005");
    EXPECT_EQ(plain(5).length, 0);
    EXPECT_EQ(plain(5).start, pad().length + 1);
    EXPECT_EQ(slot_text(plain(6)), "after") << "a definition behind it moves back";
}

// A key with an empty definition and one never defined give the same message. It is not an error,
// so the flag stays 0 and no replay begins, whatever the count.
TEST_F(LearnTest, ReplayOfAnEmptyKeyIsAPlainMessage) {
    run(":KA007''");
    for (const char* commands : {"2:LNEA007", ":LNEGA008"}) {
        fake.output.clear();
        run(commands);
        EXPECT_EQ(message_line(), "Execute string empty") << commands;
        EXPECT_EQ(error_flag, 0) << commands;
        EXPECT_EQ(executing, 0) << commands;
    }
}

TEST_F(LearnTest, AReplayThatReplaysItselfEnds) {
    // A learned sequence whose key replays that same key again: x, then the
    // key bound to replay it.  Left to itself it would never give the
    // keyboard back.
    set_text("");
    run(":KA001':LNEA002.'");
    run(":KA002'AxA001'");
    run(":LNEA002");
    ASSERT_EQ(executing, 1);
    fake.input = "k";
    // The first pass types x. The second runs A001, whose LNEA002 is refused because a replay is
    // running, and that ends the replay. The third reads k from the keyboard.
    for (int i = 0; i < 3; ++i) main_iteration();
    EXPECT_EQ(executing, 0);
    EXPECT_EQ(text(), "xk") << "the keyboard is read again after the replay";
    term_flush();
    EXPECT_NE(fake.output.find("Already executing"), std::string::npos);
}

// A count of 0 acts like 1: two passes replay a and b, and then the replay is over.
TEST_F(LearnTest, ReplayCountZeroTypesTheSequenceOnce) {
    set_text("");
    run(":KA009'AaAb'");
    run("0:LNEA009");
    ASSERT_EQ(executing, 1);
    main_iteration();
    main_iteration();
    EXPECT_EQ(executing, 0);
    EXPECT_EQ(text(), "ab");
}

}  // namespace
