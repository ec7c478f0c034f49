// The paged store: passes, work files, seeking and the progress message.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include "control/control.h"
#include "store/buffer.h"
#include "store/hooks.h"
#include "store/store_fixture.h"
#include "store/text.h"

namespace {

// A path that cannot be opened gives an empty string, just like an empty file, so the tests check
// that a work file exists separately or compare the size as well.
std::string file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

// Ends the pass: the text of a writing pass moves to the other work file.
void end_pass(TextBuffer& b) { rewind_buffer(b); }

}  // namespace

// The index in work_files and the digit in the name differ by one: entry 0 is .$$1 and entry 1 is
// .$$2. The later tests pass the index, not the digit.
TEST_F(StoreTest, BuffersAreCreatedInOrderWithTheirWorkFileNames) {
    const char* names[BUFFER_COUNT] = {"MAIN1", "MAIN2", "MAIN3", "MAIN4", "PAD", "COM"};
    for (int i = 0; i < BUFFER_COUNT; ++i) {
        EXPECT_EQ(std::string(buffers[i].work_files[0].name), std::string(names[i]) + ".$$1");
        EXPECT_EQ(std::string(buffers[i].work_files[1].name), std::string(names[i]) + ".$$2");
    }
    TextBuffer& b = buffers[MAIN1];
    // Positions count from 1 and go up to length + 1, the place after the last character. In an
    // empty buffer, 1 is therefore both the beginning and the end.
    seek(b, 1);
    EXPECT_EQ(b.pos, 1);
    EXPECT_EQ(b.window_offset, 0);
    EXPECT_EQ(b.length, 0);
    EXPECT_FALSE(work_file_exists(b, 0));
    EXPECT_FALSE(work_file_exists(b, 1));
}

// "ABCDEFGHIJ.$$1" has 14 characters, so the cut takes the last "$" and the digit that tells the
// two files apart. The names given to the editor's own buffers are short enough to keep both.
TEST_F(StoreTest, LongBufferNameIsCutToTwelveCharacters) {
    TextBuffer b;
    init_buffer(b, "ABCDEFGHIJ");
    EXPECT_EQ(std::string(b.work_files[0].name), "ABCDEFGHIJ.$");
    EXPECT_EQ(b.work_files[1].name[12], '\0');
}

TEST_F(StoreTest, ThousandTypedCharactersStayInTheWindow) {
    TextBuffer& b = buffers[MAIN1];
    std::string text = pattern_text(1000);
    // The cast keeps characters above 127 from being passed on as negative values.
    for (char c : text) insert_char(b, static_cast<unsigned char>(c));
    EXPECT_EQ(b.length, 1000);
    EXPECT_EQ(b.window_count, 1000);
    EXPECT_FALSE(work_file_exists(b, 0));
    EXPECT_FALSE(work_file_exists(b, 1));
    EXPECT_EQ(text_of(b), text);
    // Asked again because text_of has gone through the whole text in between: reading a text that
    // fits the window must not create a file either.
    EXPECT_FALSE(work_file_exists(b, 1));
}

// The 1001st character: at the end the front page is written out; near the
// front the buffer starts its pass again.  Either way the first file written
// is the second one.
TEST_F(StoreTest, ThousandAndFirstCharacterCreatesTheSecondWorkFile) {
    // 1001 is the end of the text, 1 and 100 lie in the first page, 256 is that page's last
    // character and 257 the first of the second page.
    for (TextPos at : {1001, 1, 100, 256, 257}) {
        SCOPED_TRACE(at);
        TextBuffer& b = buffers[MAIN1];
        clear_buffer(b);
        std::string text = pattern_text(1000);
        append_text(b, text);
        // The window is full here but nothing has been written, so a file found after the
        // insertion can only come from the one extra character.
        ASSERT_FALSE(work_file_exists(b, 1));
        seek(b, at);
        insert_char(b, '#');
        // Buffer positions count from 1 and string indexes from 0: an insertion at position 257
        // belongs at index 256 of the expected text.
        text.insert(at - 1, "#");
        EXPECT_TRUE(work_file_exists(b, 1));
        EXPECT_FALSE(work_file_exists(b, 0));
        EXPECT_EQ(b.pos, at + 1);
        EXPECT_EQ(b.writing_pass, 1);
        EXPECT_TRUE(record_sound(b));
        EXPECT_EQ(text_of(b), text);
    }
}

// Two passes that both write are needed to see the files change roles. The 3000 characters
// overflow the window into .$$2; the insertion at position 10 then turns the reading pass into a
// writing one, whose output goes to .$$1.
TEST_F(StoreTest, WorkFilesAlternateWithEveryEndedPass) {
    TextBuffer& b = buffers[MAIN2];
    std::string text = pattern_text(3000);
    append_text(b, text);
    EXPECT_TRUE(work_file_exists(b, 1));
    EXPECT_FALSE(work_file_exists(b, 0));
    end_pass(b);  // .$$2 is now the input
    seek(b, 10);
    insert_char(b, 'x');
    end_pass(b);  // written into .$$1, .$$2 deleted
    EXPECT_TRUE(work_file_exists(b, 0));
    EXPECT_FALSE(work_file_exists(b, 1));
    text.insert(9, "x");
    EXPECT_EQ(text_of(b), text);
    clear_buffer(b);
    EXPECT_FALSE(work_file_exists(b, 0));
    EXPECT_FALSE(work_file_exists(b, 1));
    EXPECT_EQ(b.length, 0);
}

TEST_F(StoreTest, EndedPassLeavesWholePagesWithTheLastPadded) {
    for (int n : {1000, 1024, 5000}) {
        SCOPED_TRACE(n);
        TextBuffer& b = buffers[MAIN1];
        clear_buffer(b);
        std::string text = pattern_text(n);
        append_text(b, text);
        end_pass(b);
        // files_swapped tells which file is the input: 1 after the first ended pass, when .$$2 has
        // just been written and is now read.
        int input = b.files_swapped ? 1 : 0;
        std::string bytes = file_bytes(work_path(b, input));
        // Rounds up to whole pages of 256: 1000 gives 4 pages or 1024 bytes, 1024 stays 1024, and
        // 5000 gives 20 pages or 5120 bytes.
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>((n + 255) / 256 * 256));
        // Only the first n bytes are compared; the test leaves open what the padding after them
        // holds.
        EXPECT_EQ(bytes.substr(0, n), text);
    }
}

TEST_F(StoreTest, ReadingForwardAndBackNeverWrites) {
    TextBuffer& b = buffers[MAIN1];
    std::string text = pattern_text(5000);
    append_text(b, text);
    end_pass(b);
    int input = b.files_swapped ? 1 : 0;
    std::string before = file_bytes(work_path(b, input));
    struct stat st_before;
    ASSERT_EQ(stat(work_path(b, input).c_str(), &st_before), 0);

    std::string forward;
    while (b.pos <= b.length) forward += static_cast<char>(get_next_char(b));
    // get_prev_char returns the character before the position and steps back over it, so each one
    // is put in front to bring the text back into reading order. The loop must stop at 1, as a
    // further step back is fatal.
    std::string backward;
    while (b.pos > 1) backward.insert(backward.begin(), static_cast<char>(get_prev_char(b)));
    EXPECT_EQ(forward, text);
    EXPECT_EQ(backward, text);

    EXPECT_EQ(b.writing_pass, 0);
    EXPECT_EQ(b.output_created, 0);
    EXPECT_FALSE(work_file_exists(b, 1 - input));
    struct stat st_after;
    ASSERT_EQ(stat(work_path(b, input).c_str(), &st_after), 0);
    // The same inode shows that the file was not deleted and written anew with equal bytes, which
    // the comparison of contents alone would miss.
    EXPECT_EQ(st_after.st_ino, st_before.st_ino);
    EXPECT_EQ(file_bytes(work_path(b, input)), before);
}

// Seeking to the end brings the last character into the window, for texts
// ending inside a page and on a page boundary, in both kinds of pass.
TEST_F(StoreTest, SeekToEndHoldsTheLastCharacter) {
    // 1000 is the most the window has been shown to hold, 1024 fills exactly 4 pages, and 4097
    // puts a single character on its 17th page.
    for (int n : {0, 1, 999, 1000, 1024, 4097}) {
        for (bool reading : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << (reading ? " reading" : " writing"));
            TextBuffer& b = buffers[MAIN3];
            clear_buffer(b);
            std::string text = pattern_text(n);
            append_text(b, text);
            if (reading) end_pass(b);
            // Goes to the front first, so that the seek under test has to travel to the end
            // instead of finding itself there already.
            seek(b, 1);
            seek(b, n + 1);
            EXPECT_EQ(b.pos, n + 1);
            EXPECT_TRUE(record_sound(b));
            // An empty text has no character before its end, and get_prev_char at position 1 would
            // end the process.
            if (n == 0) continue;
            EXPECT_GE(b.window_offset, 1);
            // window_offset is the index in the window of the character at pos, so the one before
            // pos lies at window_offset - 1.
            EXPECT_EQ(b.window[b.window_offset - 1], static_cast<unsigned char>(text.back()));
            EXPECT_EQ(get_prev_char(b), static_cast<unsigned char>(text.back()));
        }
    }
}

TEST_F(StoreTest, ReadingPassJumpsStraightToADistantPage) {
    TextBuffer& b = buffers[MAIN1];
    std::string text = pattern_text(100000);
    append_text(b, text);
    end_pass(b);
    page_read_counter = 0;
    seek(b, 50000);
    EXPECT_EQ(page_read_counter, 1);
    // Position 50000 is index 49999, on page 195 counted from 0. That page begins at index 49920,
    // so the window starts at position 49921; the single read shows that the pages between were
    // skipped.
    EXPECT_EQ(b.window_start, 49999 / 256 * 256 + 1);
    EXPECT_EQ(get_next_char(b), static_cast<unsigned char>(text[49999]));

    // Within a window's reach there is no jump: the pages are read in turn.
    seek(b, 1);
    page_read_counter = 0;
    // Index 1000 lies on page 3. Page 0 is already in the window, so pages 1, 2 and 3 are read;
    // all four would make 1024 characters, more than fit, so page 0 is dropped and the window
    // starts at 257.
    seek(b, 1001);
    EXPECT_EQ(page_read_counter, 3);
    EXPECT_EQ(b.window_start, 257);
    EXPECT_EQ(get_next_char(b), static_cast<unsigned char>(text[1000]));
}

TEST_F(StoreTest, WritingPassCopiesEveryPageItPasses) {
    TextBuffer& b = buffers[MAIN1];
    std::string text = pattern_text(100000);
    append_text(b, text);
    end_pass(b);
    seek(b, 2);
    // The insertion makes this a writing pass, in which pages cannot be skipped: whatever lies
    // before the target must be copied to the output. It also moves the text by one, but the old
    // character now at 50000, index 49998, is still on page 195.
    insert_char(b, '!');
    page_read_counter = 0;
    seek(b, 50000);
    // Pages 0 .. 195 are in the window or behind it: all but the first read.
    EXPECT_EQ(page_read_counter, 49999 / 256);
    end_pass(b);
    text.insert(1, "!");
    EXPECT_EQ(text_of(b), text);
}

TEST_F(StoreTest, WorkingShownOnFourthPageReadOnce) {
    TextBuffer& b = buffers[MAIN1];
    append_text(b, pattern_text(20 * 256));
    end_pass(b);
    fake.take_output();
    page_read_counter = 0;
    while (page_read_counter < 3) get_next_char(b);
    EXPECT_EQ(count_of(fake.output, "Working..."), 0);
    while (page_read_counter < 4) get_next_char(b);
    EXPECT_EQ(count_of(fake.output, "Working..."), 1);
    while (b.pos <= b.length) get_next_char(b);
    EXPECT_EQ(count_of(fake.output, "Working..."), 1);
    // The next element counts afresh.
    page_read_counter = 0;
    seek(b, 1);
    while (b.pos <= 5 * 256) get_next_char(b);
    // The output has not been taken since the first message, so 2 means one new message. Positions
    // 1 to 1280 cover five pages, enough to pass the fourth read once more.
    EXPECT_EQ(count_of(fake.output, "Working..."), 2);
}

// The store reaches progress and the fatal end only through the hooks the
// editor gives it.
namespace {
// Lives outside the test because the hook is a lambda without captures and could not reach a local
// counter.
int working_calls = 0;
}  // namespace

TEST_F(StoreTest, ProgressAndFatalEndGoThroughTheHooks) {
    TextBuffer& b = buffers[MAIN1];
    append_text(b, pattern_text(20 * 256));
    end_pass(b);
    fake.take_output();
    StoreHooks hooks;
    hooks.show_working = [] { ++working_calls; };
    // Must not return, as the store cannot go on after a fatal error. Status 7 shows that the
    // process ended here and not in some other way.
    hooks.fatal = [](const char* message) {
        std::fprintf(stderr, "hooked: %s\n", message);
        std::_Exit(7);
    };
    set_store_hooks(hooks);
    working_calls = 0;
    page_read_counter = 0;
    while (b.pos <= b.length) get_next_char(b);
    // Twenty pages are read but the hook is called once, at the fourth read. No "Working..." in
    // the output shows that the store prints nothing by itself.
    EXPECT_EQ(working_calls, 1);
    EXPECT_EQ(count_of(fake.output, "Working..."), 0);
    EXPECT_EXIT(
        {
            seek(b, 1);
            get_prev_char(b);
        },
        ::testing::ExitedWithCode(7), "hooked: Attempt to get before beginning");
    // The hooks set above belong to the store, not to this test, so the layers are connected again
    // before it ends.
    connect_layers();
}

// Not even the counter moves, although 20 pages are read back from each buffer; reading them
// therefore cannot bring forward the message for a main text.
TEST_F(StoreTest, PadAndComPagesDoNotCountTowardsWorking) {
    for (TextBuffer* b : {&pad(), &com()}) {
        append_text(*b, pattern_text(20 * 256));
        end_pass(*b);
        fake.take_output();
        page_read_counter = 0;
        while (b->pos <= b->length) get_next_char(*b);
        EXPECT_EQ(page_read_counter, 0);
        EXPECT_EQ(count_of(fake.output, "Working..."), 0);
    }
}

TEST_F(StoreTest, PrevCharBeforeWindowInWritingPassCopiesTheText) {
    TextBuffer& b = buffers[MAIN1];
    std::string text = pattern_text(3000);
    append_text(b, text);
    ASSERT_EQ(b.writing_pass, 1);
    ASSERT_GT(b.window_start, 1);
    // Puts the position on the window's first character, so the one before it has already gone to
    // the output file. To get it back the store must finish the copy, swap the files and read,
    // which is why writing_pass is 0 and files_swapped 1 afterwards.
    seek(b, b.window_start);
    TextPos at = b.pos;
    EXPECT_EQ(get_prev_char(b), static_cast<unsigned char>(text[at - 2]));
    EXPECT_EQ(b.pos, at - 1);
    EXPECT_EQ(b.writing_pass, 0);
    EXPECT_EQ(b.files_swapped, 1);
    EXPECT_TRUE(record_sound(b));
    EXPECT_EQ(text_of(b), text);
}

TEST_F(StoreTest, NextCharAtWindowEndReadsTheNextPage) {
    TextBuffer& b = buffers[MAIN1];
    std::string text = pattern_text(3000);
    append_text(b, text);
    end_pass(b);
    seek(b, 1000);
    // The position of the last character in the window. The first get_next_char is still served
    // from the window; the second needs the page after it.
    TextPos last = b.window_start + b.window_count - 1;
    seek(b, last);
    ASSERT_EQ(b.window_offset, b.window_count - 1);
    EXPECT_EQ(get_next_char(b), static_cast<unsigned char>(text[last - 1]));
    EXPECT_EQ(get_next_char(b), static_cast<unsigned char>(text[last]));
    EXPECT_EQ(b.pos, last + 2);
    EXPECT_TRUE(record_sound(b));
}

TEST_F(StoreTest, ResetStoreStateDeletesWorkFiles) {
    append_text(buffers[MAIN1], pattern_text(5000));
    append_text(buffers[PAD_BUFFER], pattern_text(5000));
    // The paths are taken before the reset, which empties the names they are built from.
    std::string p1 = work_path(buffers[MAIN1], 1), p2 = work_path(buffers[PAD_BUFFER], 1);
    struct stat st;
    ASSERT_EQ(stat(p1.c_str(), &st), 0);
    ASSERT_EQ(stat(p2.c_str(), &st), 0);
    page_read_counter = 7;
    reset_store_state();
    EXPECT_NE(stat(p1.c_str(), &st), 0);
    EXPECT_NE(stat(p2.c_str(), &st), 0);
    EXPECT_EQ(page_read_counter, 0);
    EXPECT_EQ(buffers[MAIN1].length, 0);
    EXPECT_EQ(buffers[MAIN1].work_files[0].stream, nullptr);
    EXPECT_EQ(buffers[MAIN1].work_files[0].name[0], '\0');
    // The reset leaves the buffers without names, so they are set up again before the fixture
    // ends.
    init_all_buffers();
}

// Work files never appear in the current directory.
TEST_F(StoreTest, WorkFilesLiveInThePrivateDirectory) {
    append_text(buffers[MAIN1], pattern_text(5000));
    EXPECT_TRUE(work_file_exists(buffers[MAIN1], 1));
    EXPECT_FALSE(file_exists("MAIN1.$$2"));
    EXPECT_FALSE(file_exists("MAIN1.$$1"));
}

// Beyond 32,768 pages: a text of more than 8,388,608 characters is held,
// read back at its far end and changed there.
TEST_F(StoreTest, TextBeyondEightMegabytes) {
    TextBuffer& b = buffers[MAIN1];
    const int n = 9 * 1024 * 1024;
    std::string text = pattern_text(n);
    append_text(b, text);
    ASSERT_EQ(b.length, n);
    // 8388608 is the last character of the 32,768th page and 8388609 the first one beyond it; the
    // other two lie near and at the end of the text.
    for (TextPos p : {8388608, 8388609, n - 300, n}) {
        seek(b, p);
        EXPECT_EQ(get_next_char(b), static_cast<unsigned char>(text[p - 1])) << p;
    }
    seek(b, n + 1);
    EXPECT_EQ(get_prev_char(b), static_cast<unsigned char>(text.back()));
    seek(b, 8500000);
    insert_char(b, '#');
    text.insert(8500000 - 1, "#");
    // Going to the front and back makes the store fetch the changed place again. The five
    // characters read are positions 8499998 to 8500002, with the "#" in the middle.
    seek(b, 1);
    seek(b, 8499998);
    std::string around;
    for (int i = 0; i < 5; ++i) around += static_cast<char>(get_next_char(b));
    EXPECT_EQ(around, text.substr(8499997, 5));
    EXPECT_EQ(text_of(b), text);
}

// Fatal errors of the store: the message reaches the terminal and the
// process ends.  Terminal output is copied to stderr so that it can be seen;
// the dying process removes its test directory, as its TearDown never runs.
class EchoPlatform : public FakePlatform {
public:
    // The directory to remove at exit; while it is empty, nothing but the work directory is
    // removed.
    std::string dir;
    // The copy goes to descriptor 2 because a death test matches its pattern against what the
    // child writes to standard error.
    void term_write(const char* bytes, std::size_t n) override {
        FakePlatform::term_write(bytes, n);
        (void)!::write(2, bytes, n);
    }
    // Both directories have to go before the base class is called, since that call does not
    // return.
    [[noreturn]] void exit_process(int status) override {
        platform_remove_work_dir();
        if (!dir.empty()) (void)!std::system(("rm -rf '" + dir + "'").c_str());
        FakePlatform::exit_process(status);
    }
};

using StoreDeathTest = StoreTest;

TEST_F(StoreDeathTest, ReadBeforeBeginningIsFatal) {
    // In this style the child runs the test program again from the start of this test, SetUp
    // included, so it has a test directory of its own to remove.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The predicate accepts any way of ending; the test rests on the message alone.
    EXPECT_EXIT(
        {
            static EchoPlatform echo;
            echo.dir = dir;
            set_platform(&echo);
            TextBuffer& b = buffers[MAIN1];
            append_text(b, "abc");
            seek(b, 1);
            get_prev_char(b);
        },
        [](int) { return true; }, "Attempt to get before beginning");
}

// The 2000 characters do not fit the window, so appending them forces the store to create .$$2,
// whose name the directory has taken.
TEST_F(StoreDeathTest, UncreatableWorkFileIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static EchoPlatform echo;
            echo.dir = dir;
            set_platform(&echo);
            TextBuffer& b = buffers[MAIN4];
            // A directory where the work file should go cannot be opened as a file.
            ::mkdir(work_path(b, 1).c_str(), 0700);
            append_text(b, pattern_text(2000));
        },
        [](int) { return true; }, "Error creating buffer file");
}

// Position 4000 is on page 15, outside the window after the rewind, so the seek has to read from
// the file that has just been emptied.
TEST_F(StoreDeathTest, VanishedWorkFilePageIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static EchoPlatform echo;
            echo.dir = dir;
            set_platform(&echo);
            TextBuffer& b = buffers[MAIN1];
            append_text(b, pattern_text(5000));
            end_pass(b);
            // Cut the input file behind the store's back.
            (void)!::truncate(work_path(b, b.files_swapped ? 1 : 0).c_str(), 0);
            seek(b, 4000);
        },
        [](int) { return true; }, "Error reading data from buffer");
}

// The end from a signal handler deletes every work file by name alone.
TEST_F(StoreTest, WorkFilesDeletedFromASignalHandler) {
    for (TextBuffer* b : {&buffers[MAIN1], &pad()}) {
        append_text(*b, pattern_text(4 * WINDOW_SIZE));
        end_pass(*b);
        // Makes sure there is something to delete; otherwise the checks after the call would pass
        // even if it did nothing.
        ASSERT_TRUE(work_file_exists(*b, 0) || work_file_exists(*b, 1));
    }
    unlink_work_files_signal_safe(platform_work_dir());
    for (TextBuffer* b : {&buffers[MAIN1], &pad()}) {
        EXPECT_FALSE(work_file_exists(*b, 0));
        EXPECT_FALSE(work_file_exists(*b, 1));
    }
}
