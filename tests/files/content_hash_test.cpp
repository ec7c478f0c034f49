/*
 * Checks that ContentHash depends on the bytes alone and not on how update() calls divide them,
 * and that altered, reordered, dropped or added bytes give another value. Both tests go through
 * hash_in_pieces, which feeds one string in chosen pieces and returns the final value.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/content_hash.h"

namespace {

// The cuts must ascend and stay within s, because cut - at is unsigned. The tail goes in last, so
// an empty list hashes the string in one call.
uint64_t hash_in_pieces(const std::string& s, const std::vector<std::size_t>& cuts) {
    ContentHash h;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        h.update(reinterpret_cast<const unsigned char*>(s.data()) + at, cut - at);
        at = cut;
    }
    h.update(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at);
    return h.value();
}

TEST(ContentHash, TheSameBytesGiveTheSameHashHoweverTheyAreSplit) {
    std::mt19937 rng(5);
    std::string s;
    for (int i = 0; i < 1000; ++i) s += char(rng());
    const uint64_t whole = hash_in_pieces(s, {});
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<std::size_t> cuts;
        // Steps are 0 to 12 bytes; a step of 0 repeats a position and so tests an empty update.
        for (std::size_t at = 0; (at += rng() % 13) < s.size();) cuts.push_back(at);
        EXPECT_EQ(hash_in_pieces(s, cuts), whole);
    }
}

TEST(ContentHash, AChangedMovedOrAddedByteChangesIt) {
    const std::string base = "line one\r\nline two\r\n";
    const uint64_t h = hash_in_pieces(base, {});
    for (const std::string& other : {std::string("line one\r\nline twO\r\n"), std::string("line one\r\nline two\r\n\x1a"),
                                     std::string("line one\r\nline two\r"), std::string("line two\r\nline one\r\n"),
                                     base + std::string(1, '\0'), std::string()}) {
        EXPECT_NE(hash_in_pieces(other, {}), h) << other;
    }
    // Trailing NUL bytes are not lost in the last, partial word.
    EXPECT_NE(hash_in_pieces(std::string(3, '\0'), {}), hash_in_pieces(std::string(4, '\0'), {}));
}

}  // namespace
