// Scanning a 64 MB buffer for a byte that is not there, forwards and
// backwards in a reading pass, beside memchr and memrchr over the same bytes
// held in memory.
#include <string.h>
#include <chrono>
#include <cstdio>
#include <vector>
#include "platform/platform.h"
#include "store/buffer.h"
#include "store/text.h"
#include "support/fake_platform.h"

namespace {

constexpr int32_t TEXT_SIZE = 64 * 1024 * 1024;
constexpr double MB = 1024.0 * 1024.0;

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void report(const char* what, double secs) {
    std::printf("%-36s %9.1f MB/s  (%.4f s)\n", what, TEXT_SIZE / MB / secs, secs);
}

}  // namespace

int main() {
    static FakePlatform fake;
    set_platform(&fake);
    init_all_buffers();
    TextBuffer& b = buffers[MAIN1];

    std::vector<unsigned char> bytes(TEXT_SIZE);
    for (int32_t i = 0; i < TEXT_SIZE; ++i) bytes[i] = i % 64 == 63 ? '\n' : static_cast<unsigned char>('a' + i % 26);
    for (int32_t done = 0; done < TEXT_SIZE; done += 16384)
        insert_chars(b, bytes.data() + done, 16384);
    seek(b, 1);  // ends the building pass: what follows only reads

    auto t0 = std::chrono::steady_clock::now();
    int found = find_char_forward(b, '@', b.length + 1);
    report("find_char_forward, absent byte", seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    found += find_char_backward(b, '@', 1);
    report("find_char_backward, absent byte", seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    const void* q = memchr(bytes.data(), '@', bytes.size());
    report("memchr over the bytes in memory", seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    const void* r = memrchr(bytes.data(), '@', bytes.size());
    report("memrchr over the bytes in memory", seconds_since(t0));

    std::printf("found %d %d %d (all 0)\n", found, q != nullptr, r != nullptr);
    for (auto& buf : buffers) clear_buffer(buf);
    platform_remove_work_dir();
    return found;
}
