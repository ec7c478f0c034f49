// Throughput of the paged store over a 64 MB text: building it by sequential
// insertion, reading it forwards and backwards, and the full copy that one
// change followed by a return to the start costs.  Also the peak resident
// memory, beside that of a run that only creates the buffers.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstring>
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

long peak_kb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// The same program, asked only to create the buffers: its peak is the floor.
long empty_run_peak_kb(const char* self) {
    pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, "--empty", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    return ru.ru_maxrss;
}

void report(const char* what, double bytes, double secs) {
    std::printf("%-34s %8.1f MB/s  (%.3f s)\n", what, bytes / MB / secs, secs);
}

}  // namespace

int main(int argc, char** argv) {
    static FakePlatform fake;
    set_platform(&fake);
    init_all_buffers();
    if (argc > 1 && std::strcmp(argv[1], "--empty") == 0) {
        for (auto& b : buffers) clear_buffer(b);
        platform_remove_work_dir();
        return 0;
    }
    TextBuffer& b = buffers[MAIN1];

    // Lines of 64 bytes, handed over 16 KB at a time as a loader would.
    static unsigned char chunk[16384];
    for (int i = 0; i < static_cast<int>(sizeof chunk); ++i)
        chunk[i] = i % 64 == 63 ? '\n' : static_cast<unsigned char>('a' + i % 26);

    auto t0 = std::chrono::steady_clock::now();
    for (int32_t done = 0; done < TEXT_SIZE; done += sizeof chunk)
        insert_chars(b, chunk, static_cast<int16_t>(sizeof chunk));
    report("build by sequential insertion", TEXT_SIZE, seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    seek(b, 1);
    std::printf("%-34s %8s       (%.3f s)\n", "end of the building pass", "", seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    unsigned long sum = 0;
    while (b.pos <= b.length) sum += get_next_char(b);
    report("read forward to the end", TEXT_SIZE, seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    while (b.pos > 1) sum += get_prev_char(b);
    report("read backward to the start", TEXT_SIZE, seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    seek(b, TEXT_SIZE / 2);
    insert_char(b, '#');
    seek(b, 1);
    report("one change, then seek to 1", TEXT_SIZE, seconds_since(t0));

    long peak = peak_kb();
    for (auto& buf : buffers) clear_buffer(buf);
    platform_remove_work_dir();
    long empty = empty_run_peak_kb(argv[0]);
    std::printf("peak resident memory: %ld KB (empty run %ld KB, difference %ld KB)\n", peak, empty,
                peak - empty);
    std::printf("checksum %lu\n", sum);
    return 0;
}
