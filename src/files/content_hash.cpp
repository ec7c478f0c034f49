/*
 * Hashes bytes so that the result does not depend on how they were split among update calls: an
 * incomplete word waits in pending, and length modulo 8 places the next byte. Reading the value
 * leaves the state unchanged.
 */
#include "files/content_hash.h"

namespace {

inline uint64_t mix(uint64_t h, uint64_t w) {
    h ^= w * 0xBF58476D1CE4E5B9ull;
    h = (h << 27 | h >> 37) * 0x94D049BB133111EBull;
    return h;
}

}  // namespace

void ContentHash::update(const unsigned char* p, std::size_t n) {
    // Bytes are taken eight at a time, little end first, whatever the split.
    while (n > 0 && (length & 7) != 0) {
        pending |= static_cast<uint64_t>(*p++) << (8 * (length & 7));
        ++length;
        --n;
        if ((length & 7) == 0) {
            h = mix(h, pending);
            pending = 0;
        }
    }
    while (n >= 8) {
        uint64_t w = 0;
        for (int i = 7; i >= 0; --i) w = w << 8 | p[i];
        h = mix(h, w);
        p += 8;
        n -= 8;
        length += 8;
    }
    while (n > 0) {
        pending |= static_cast<uint64_t>(*p++) << (8 * (length & 7));
        ++length;
        --n;
    }
}

uint64_t ContentHash::value() const {
    // Mixing in length separates inputs that differ only in trailing zero bytes.
    uint64_t v = mix(h, pending ^ length);
    v ^= v >> 31;
    return v;
}
