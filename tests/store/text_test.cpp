// The text primitives: reading, changing and scanning at a position.
#include <random>
#include "store/store_fixture.h"
#include "store/text.h"

namespace {

// Only reinterprets the pointer; nothing is copied, so the characters must outlive the use of the
// result.
const unsigned char* bytes(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// Ends a writing pass so that the text is read from a work file.
void to_reading_pass(TextBuffer& b) {
    // Goes to the end of the text before turning back. The position is left at 1, so a caller that
    // needs another one has to seek again.
    seek(b, b.length + 1);
    seek(b, 1);
}

}  // namespace

// The result is the distance to the first match, or n itself when there is none: 'b' within one
// byte of "abcabc" gives 1, and 'z' within six gives 6.
TEST(MemoryRoutines, ScanForward) {
    const char* s = "abcabc";
    struct Case { int16_t n; int c; int16_t want; } cases[] = {
        {6, 'a', 0}, {6, 'c', 2}, {6, 'z', 6}, {1, 'a', 0}, {1, 'b', 1}, {2, 'c', 2},
    };
    for (auto& k : cases) EXPECT_EQ(scan_forward(bytes(s), k.n, k.c), k.want) << k.n << " " << char(k.c);
    // Bytes compare as unsigned values, so 255 is found as 255, and a zero byte is ordinary data
    // that does not end the scan.
    const unsigned char high[] = {1, 255, 0, 128};
    EXPECT_EQ(scan_forward(high, 4, 255), 1);
    EXPECT_EQ(scan_forward(high, 4, 0), 2);
}

// The pointer names the last byte, and the result counts steps back from it, with n for no match.
// For 'a' both n = 3 and n = 2 give 2: the first is a hit, the second a miss, so a caller has to
// compare the result with n.
TEST(MemoryRoutines, ScanBackwardLooksAtTheByteAndThoseBefore) {
    const char* s = "abcabc";
    const unsigned char* last = bytes(s) + 5;  // the final 'c'
    struct Case { int16_t n; int c; int16_t want; } cases[] = {
        {6, 'c', 0}, {6, 'b', 1}, {6, 'a', 2}, {3, 'a', 2}, {2, 'a', 2}, {6, 'z', 6}, {1, 'b', 1},
    };
    for (auto& k : cases) EXPECT_EQ(scan_backward(last, k.n, k.c), k.want) << k.n << " " << char(k.c);
}

TEST(MemoryRoutines, MoveBytesOverlapsBothWays) {
    unsigned char buf[10];
    auto fill = [&] { for (int i = 0; i < 10; ++i) buf[i] = static_cast<unsigned char>('0' + i); };
    fill();
    // The source comes first and the destination second, the reverse of memmove. Copying upwards
    // in an overlap must not reread bytes already overwritten, or "012345" would arrive as a
    // repeated "01".
    move_bytes(buf, buf + 2, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), "0101234589");
    fill();
    move_bytes(buf + 2, buf, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), "2345676789");
    fill();
    move_bytes(buf, buf + 5, 0);
    // Zero and negative counts both move nothing.
    move_bytes(buf, buf + 5, -3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), "0123456789");
}

// The limit is exclusive, and a miss leaves the position at the limit. Both kinds of pass are
// tried because the text reaches the window differently in each.
TEST_F(StoreTest, FindForwardNotFoundOrNothingToScan) {
    for (bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "reading pass" : "writing pass");
        TextBuffer& b = buffers[MAIN1];
        clear_buffer(b);
        std::string text = pattern_text(4000);
        append_text(b, text);
        if (reading) to_reading_pass(b);
        seek(b, 10);
        EXPECT_EQ(find_char_forward(b, '\n', 3500), 0);
        EXPECT_EQ(b.pos, 3500);
        EXPECT_TRUE(record_sound(b));
        // The byte at the limit itself must be the next one read, which shows that the window
        // moved along with the position.
        EXPECT_EQ(get_next_char(b), static_cast<unsigned char>(text[3499]));
        seek(b, 20);
        // The byte at 20 matches, but a limit equal to the position leaves nothing to scan.
        EXPECT_EQ(find_char_forward(b, text[19], 20), 0);
        EXPECT_EQ(b.pos, 20);
        EXPECT_EQ(find_char_forward(b, '\n', b.length + 1), 0);
        EXPECT_EQ(b.pos, b.length + 1);
        EXPECT_TRUE(record_sound(b));
    }
}

// Line feeds placed at page and window edges are found in turn, forwards and
// backwards, in both kinds of pass.
TEST_F(StoreTest, FindAcrossPagesBothWays) {
    std::string text = pattern_text(5000);
    // With pages of 256 bytes, 256 and 257 lie on both sides of a page edge, 1024 ends a page and
    // 2049 starts one. Adjacent pairs show whether a hit is skipped when the scan resumes.
    std::vector<TextPos> at = {1, 256, 257, 1000, 1001, 1024, 2049, 4999, 5000};
    for (TextPos p : at) text[p - 1] = '\n';
    for (bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "reading pass" : "writing pass");
        TextBuffer& b = buffers[MAIN1];
        clear_buffer(b);
        append_text(b, text);
        if (reading) to_reading_pass(b);
        seek(b, 1);
        std::vector<TextPos> found;
        while (find_char_forward(b, '\n', b.length + 1)) {
            ASSERT_TRUE(record_sound(b));
            // A forward hit leaves the position just after the byte, so the match is one before it
            // and the next call goes on without finding it again.
            found.push_back(b.pos - 1);
        }
        EXPECT_EQ(found, at);
        found.clear();
        // The failed last forward search left the position at length + 1, so this scan covers the
        // whole text. A backward hit leaves the position on the byte, and the next call looks only
        // at those before it.
        while (find_char_backward(b, '\n', 1)) {
            ASSERT_TRUE(record_sound(b));
            // Hits come last to first; inserting at the front restores ascending order for the
            // comparison.
            found.insert(found.begin(), b.pos);
            EXPECT_EQ(b.window[b.window_offset], '\n');
        }
        EXPECT_EQ(found, at);
        EXPECT_EQ(b.pos, 1);
        EXPECT_EQ(text_of(b), text);
    }
}

TEST_F(StoreTest, FindBackwardNeighboursAndLimits) {
    TextBuffer& b = buffers[MAIN1];
    append_text(b, "one\ntwo\nthree");
    // From the start of a line: the line feed that ends the previous line.
    seek(b, 9);
    EXPECT_EQ(find_char_backward(b, '\n', 1), 1);
    EXPECT_EQ(b.pos, 8);
    // The byte right before pos.
    seek(b, 4);
    EXPECT_EQ(find_char_backward(b, 'e', 1), 1);
    EXPECT_EQ(b.pos, 3);
    // Not found within the limit: pos stops at the limit.
    seek(b, 13);
    // The backward limit is inclusive: positions 12 down to 9 are examined, and the 'o' at 7 lies
    // beyond it.
    EXPECT_EQ(find_char_backward(b, 'o', 9), 0);
    EXPECT_EQ(b.pos, 9);
    EXPECT_TRUE(record_sound(b));
    // Now the position equals the limit, so there is nothing to scan and nothing moves.
    EXPECT_EQ(find_char_backward(b, 'o', 9), 0);
    EXPECT_EQ(b.pos, 9);
}

TEST_F(StoreTest, LongInsertionGoesInWindowSizedPieces) {
    // Covers the start, the second byte, the middle of a page and the append position after the
    // last byte.
    for (TextPos at : {1, 2, 700, 3001}) {
        SCOPED_TRACE(at);
        TextBuffer& b = buffers[MAIN1];
        clear_buffer(b);
        std::string text = pattern_text(3000);
        append_text(b, text);
        to_reading_pass(b);
        std::string add(2500, 'Z');
        // Line feeds every 97 bytes break up the uniform filling, so that pieces put in the wrong
        // order would show.
        for (std::size_t i = 0; i < add.size(); i += 97) add[i] = '\n';
        seek(b, at);
        insert_chars(b, bytes(add.c_str()), static_cast<int16_t>(add.size()));
        EXPECT_EQ(b.pos, at + 2500);
        EXPECT_EQ(b.length, 5500);
        EXPECT_TRUE(record_sound(b));
        text.insert(at - 1, add);
        EXPECT_EQ(text_of(b), text);
    }
}

// Empty insertions must leave even an empty buffer at position 1. A real insertion leaves the
// position after the new text, so ">" put in at 1 ends at 2.
TEST_F(StoreTest, InsertStringAndEmptyInsertions) {
    TextBuffer& b = buffers[MAIN2];
    insert_string(b, "");
    insert_chars(b, bytes("x"), 0);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(b.pos, 1);
    insert_string(b, "hello");
    seek(b, 1);
    insert_string(b, ">");
    EXPECT_EQ(text_of(b), ">hello");
    EXPECT_EQ(b.pos, 2);
}

// Deletion keeps the position, and in an emptied buffer 1 is also length + 1. The insertion
// afterwards shows that the record is still usable.
TEST_F(StoreTest, DeleteWholeBufferFromTheStart) {
    for (int n : {1, 1000, 5000}) {
        SCOPED_TRACE(n);
        TextBuffer& b = buffers[MAIN1];
        clear_buffer(b);
        append_text(b, pattern_text(n));
        to_reading_pass(b);
        seek(b, 1);
        delete_chars(b, b.length);
        EXPECT_EQ(b.length, 0);
        EXPECT_EQ(b.pos, 1);
        EXPECT_TRUE(record_sound(b));
        EXPECT_EQ(text_of(b), "");
        insert_string(b, "again");
        EXPECT_EQ(text_of(b), "again");
    }
}

TEST_F(StoreTest, DeleteAndOverwriteAtWindowEnd) {
    TextBuffer& b = buffers[MAIN1];
    std::string text = pattern_text(3000);
    append_text(b, text);
    to_reading_pass(b);
    // Position 769 is the first byte after a window of three pages.
    seek(b, 768);
    // Reading byte 768 advances to 769 without loading the next page, so the offset equals the
    // count. The deletion must then fetch the page that holds its byte.
    get_next_char(b);
    ASSERT_EQ(b.window_offset, b.window_count);
    EXPECT_EQ(delete_char(b), static_cast<unsigned char>(text[768]));
    text.erase(768, 1);
    EXPECT_EQ(b.pos, 769);
    // Seeking away and back sets up the same window edge again, this time for the overwrite.
    seek(b, 1);
    seek(b, 768);
    get_next_char(b);
    ASSERT_EQ(b.window_offset, b.window_count);
    overwrite_char(b, '#');
    text[768] = '#';
    // Overwriting advances by one and keeps the length; the 2999 comes from the earlier deletion.
    EXPECT_EQ(b.pos, 770);
    EXPECT_EQ(b.length, 2999);
    // A deletion spanning many pages from the middle of one.
    seek(b, 100);
    delete_chars(b, 2500);
    text.erase(99, 2500);
    EXPECT_EQ(b.pos, 100);
    EXPECT_EQ(text_of(b), text);
}

TEST_F(StoreTest, CopyBetweenBuffersLeavesTheSourceAlone) {
    TextBuffer& main = buffers[MAIN1];
    std::string text = pattern_text(6000);
    append_text(main, text);
    to_reading_pass(main);
    insert_string(pad(), "[]");
    // Position 2 is between the brackets, so the closing one shows whether the text behind the
    // insertion is pushed along intact.
    seek(pad(), 2);
    seek(main, 300);
    copy_chars(main, pad(), 4500);
    // Both positions advance by the number copied: 300 to 4800 in the source, 2 to 4502 in PAD.
    EXPECT_EQ(main.pos, 4800);
    EXPECT_EQ(pad().pos, 4502);
    EXPECT_EQ(pad().length, 4502);
    EXPECT_EQ(main.writing_pass, 0);
    EXPECT_EQ(text_of(main), text);
    EXPECT_EQ(text_of(pad()), "[" + text.substr(299, 4500) + "]");
    EXPECT_TRUE(record_sound(main));
    EXPECT_TRUE(record_sound(pad()));
}

// Reading run by run hands out every byte of the range once, in order, in
// runs that never cross the window, and stops when asked to.
TEST_F(StoreTest, ReadRunsVisitsTheRangeInOrder) {
    TextBuffer& b = buffers[MAIN1];
    const std::string text = pattern_text(5000);
    append_text(b, text);
    to_reading_pass(b);
    // The end is exclusive, so 257 to 258 is one byte. From 4000 to 4000 is empty: the callback is
    // not called and the result is still true.
    struct Case { TextPos from, to; } cases[] = {{1, 5001}, {700, 4321}, {257, 258}, {4000, 4000}};
    for (auto& k : cases) {
        std::string got;
        int runs = 0;
        bool whole = read_runs(b, k.from, k.to, [&](const unsigned char* run, int32_t n) {
            EXPECT_GT(n, 0);
            EXPECT_LE(n, WINDOW_SIZE);
            got.append(reinterpret_cast<const char*>(run), std::size_t(n));
            ++runs;
            return true;
        });
        EXPECT_TRUE(whole);
        EXPECT_EQ(got, text.substr(std::size_t(k.from - 1), std::size_t(k.to - k.from))) << k.from;
        // A range longer than the window cannot come in one run, and a shorter one must not be
        // split needlessly.
        EXPECT_EQ(runs > 1, k.to - k.from > WINDOW_SIZE) << k.from;
        EXPECT_TRUE(record_sound(b));
    }
    int runs = 0;
    // The callback returns true once and then false, so reading has to stop after the second run
    // and report that it did not finish.
    EXPECT_FALSE(read_runs(b, 1, 5001, [&](const unsigned char*, int32_t) { return ++runs < 2; }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(b.writing_pass, 0);
    EXPECT_EQ(text_of(b), text);
}

// Mapping in place changes the range only, across pages, in a writing pass
// that carries the changed pages to the work file.
TEST_F(StoreTest, MapRunsChangesTheRangeInPlace) {
    TextBuffer& b = buffers[MAIN1];
    const std::string text = pattern_text(6000);
    append_text(b, text);
    to_reading_pass(b);
    // Plain arithmetic is enough for upper case because pattern_text contains only lower-case
    // letters.
    map_runs(b, 300, 5300, [](unsigned char* run, int32_t n) {
        for (int32_t i = 0; i < n; ++i) run[i] = static_cast<unsigned char>(run[i] - 'a' + 'A');
    });
    EXPECT_EQ(b.pos, 5300);
    EXPECT_EQ(b.writing_pass, 1);
    EXPECT_TRUE(record_sound(b));
    std::string want = text;
    // Positions 300 to 5299 are indexes 299 to 5298; the byte at the exclusive end 5300 stays as
    // it was.
    for (std::size_t i = 299; i < 5299; ++i) want[i] = static_cast<char>(want[i] - 'a' + 'A');
    EXPECT_EQ(text_of(b), want);
    EXPECT_EQ(b.length, 6000);
}

// The store against a plain string over many random operations that cross
// pages, windows and passes.
TEST_F(StoreTest, RandomOperationsMatchAStringModel) {
    // The seed is fixed, so a failing step can be reached again by running the test once more.
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TextBuffer& b = buffers[MAIN1];
    TextBuffer& other = buffers[MAIN2];
    std::string model, other_model;
    TextPos pos = 1, other_pos = 1;
    const char alphabet[] = "ab\ncd\n\x00\xff";
    // Indexes 0 to 7 cover the eight listed bytes and leave out the literal's terminator. The line
    // feed is listed twice and so comes up twice as often, and the bytes 0 and 255 catch mistakes
    // with terminators and signs.
    auto random_byte = [&] { return static_cast<unsigned char>(alphabet[pick(0, 7)]); };

    for (int step = 0; step < 6000; ++step) {
        int len = static_cast<int>(model.size());
        int op = pick(0, 11);
        // Turns insertions into deletions once the text is long; without this the model would keep
        // growing over the 6000 steps.
        if (len > 24000 && op <= 3) op = 7;  // keep the text bounded
        switch (op) {
        case 0: case 1: {  // insert a run
            int n = pick(0, op == 0 ? 40 : 2500);
            std::string s(n, ' ');
            for (char& c : s) c = static_cast<char>(random_byte());
            insert_chars(b, bytes(s.c_str()), static_cast<int16_t>(n));
            model.insert(pos - 1, s);
            pos += n;
            break;
        }
        case 2: {
            unsigned char c = random_byte();
            insert_char(b, c);
            model.insert(model.begin() + (pos - 1), static_cast<char>(c));
            ++pos;
            break;
        }
        case 3: case 4:
            // The position after the last byte is valid too, so len + 1 is included.
            pos = pick(1, len + 1);
            seek(b, pos);
            break;
        case 5:
            if (pos <= len) {
                ASSERT_EQ(get_next_char(b), static_cast<unsigned char>(model[pos - 1])) << step;
                ++pos;
            }
            break;
        case 6:
            // The position moves first, because the byte returned is the one before the old
            // position.
            if (pos > 1) {
                --pos;
                ASSERT_EQ(get_prev_char(b), static_cast<unsigned char>(model[pos - 1])) << step;
            }
            break;
        case 7: {
            int n = pick(0, len - pos + 1);
            // A single deletion needs a byte at the position, hence n > 0. The model then has to
            // erase one byte whatever n was drawn.
            if (pick(0, 1) && n > 0) {
                ASSERT_EQ(delete_char(b), static_cast<unsigned char>(model[pos - 1])) << step;
                n = 1;
            } else {
                delete_chars(b, n);
            }
            model.erase(pos - 1, n);
            break;
        }
        case 8:
            if (pos <= len) {
                unsigned char c = random_byte();
                overwrite_char(b, c);
                model[pos - 1] = static_cast<char>(c);
                ++pos;
            }
            break;
        case 9: {
            int limit = pick(pos, len + 1);
            int c = random_byte();
            std::size_t q = model.find(static_cast<char>(c), pos - 1);
            // Index q is position q + 1, which must lie before the exclusive limit. In "ab\ncd"
            // from 1 the line feed has q = 2: limit 4 gives a hit and position 4, limit 3 a miss
            // and position 3.
            bool hit = q != std::string::npos && static_cast<int>(q) < limit - 1;
            ASSERT_EQ(find_char_forward(b, c, limit), hit ? 1 : 0) << step;
            pos = hit ? static_cast<TextPos>(q) + 2 : limit;
            break;
        }
        case 10: {
            int limit = pick(1, pos);
            int c = random_byte();
            // Index pos - 2 is the byte before the position. In "ab\ncd" from 5 with limit 1 the
            // search for a line feed looks at 'c', then stops at index 2, and the position becomes
            // 3, on the line feed itself.
            int q = pos - 2;
            while (q >= limit - 1 && static_cast<unsigned char>(model[q]) != c) --q;
            bool hit = q >= limit - 1;
            ASSERT_EQ(find_char_backward(b, c, limit), hit ? 1 : 0) << step;
            pos = hit ? q + 1 : limit;
            break;
        }
        case 11: {
            int n = pick(0, std::min(len - pos + 1, 3000));
            // A fresh target position is drawn for each copy, so other_pos need not be reset when
            // the target is emptied below.
            other_pos = pick(1, static_cast<int>(other_model.size()) + 1);
            seek(other, other_pos);
            copy_chars(b, other, n);
            other_model.insert(other_pos - 1, model.substr(pos - 1, n));
            pos += n;
            other_pos += n;
            if (other_model.size() > 30000) {
                clear_buffer(other);
                other_model.clear();
            }
            break;
        }
        }
        // Position, length and record are compared after every step, so a failure names the
        // operation that caused it. The full texts are compared only every 500 steps, as that
        // reads both buffers from end to end.
        ASSERT_EQ(b.pos, pos) << "step " << step << " op " << op;
        ASSERT_EQ(b.length, static_cast<int32_t>(model.size())) << "step " << step << " op " << op;
        ASSERT_TRUE(record_sound(b)) << "step " << step << " op " << op;
        if (step % 500 == 0) {
            ASSERT_EQ(text_of(b), model) << step;
            ASSERT_EQ(text_of(other), other_model) << step;
        }
    }
    EXPECT_EQ(text_of(b), model);
    EXPECT_EQ(text_of(other), other_model);
}
