// A fast 64-bit hash of a file's bytes as they stand on disk.  A journal
// records the hash of the text it was typed onto, so that it is never
// replayed onto any other version of the file.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint64_t CONTENT_HASH_START = 0x9E3779B97F4A7C15ull;

// The hash of the bytes seen so far, h, carried on over n more bytes.  The
// same bytes give the same hash however they are split into calls.
struct ContentHash {
    uint64_t h = CONTENT_HASH_START;
    uint64_t length = 0;
    uint64_t pending = 0;   // bytes of a word not yet complete
    void update(const unsigned char* p, std::size_t n);
    uint64_t value() const;
};
