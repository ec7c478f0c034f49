// Loads a 64 MB text file into MAIN1 and saves it again, beside cp of the
// same file on the same disk, and prints the rates and the peak resident
// memory of the process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "control/buffers.h"
#include "control/control.h"
#include "files/loadsave.h"
#include "store/buffer.h"
#include "support/fake_platform.h"

namespace {

constexpr long long FILE_BYTES = 64LL * 1024 * 1024;
// Each timing is the fastest of this many tries, which drops runs slowed by other work on the
// machine.
constexpr int RUNS = 3;

// steady_clock never steps backwards, so a clock adjustment in the middle of a run cannot distort
// an interval.
double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Lines of varied length ended by CR LF, with tabs, written in small pieces
// so that making the file does not inflate the memory figure.
bool make_text_file(const char* name) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    char block[65536];
    std::size_t fill = 0;
    long long written = 0;
    unsigned seed = 12345;
    // Only flushed blocks count towards written, so the loop ends just after the flush that
    // reaches 64 MB. The line that caused that flush is then still in block.
    while (written < FILE_BYTES) {
        // The seed is fixed and unsigned arithmetic wraps, so the same file is made each time. The
        // length comes from the high bits, as the low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        int len = 10 + static_cast<int>((seed >> 16) % 100);
        // A line takes 12 to 111 bytes with its CR LF, and is never split between blocks. A block
        // therefore goes out holding between 65426 and 65536 bytes.
        if (fill + len + 2 > sizeof block) {
            if (::write(fd, block, fill) != static_cast<ssize_t>(fill)) return false;
            written += static_cast<long long>(fill);
            fill = 0;
        }
        // Each ninth character is a tab: a line of 10 has one, at index 8. Adding len shifts the
        // alphabet, so lines of different length mostly start with different letters.
        for (int i = 0; i < len; ++i) block[fill++] = (i % 9 == 8) ? '\t' : static_cast<char>('a' + (i + len) % 26);
        block[fill++] = '\r';
        block[fill++] = '\n';
    }
    if (fill && ::write(fd, block, fill) != static_cast<ssize_t>(fill)) return false;
    return ::close(fd) == 0;
}

long long file_size(const char* name) {
    struct stat st;
    return ::stat(name, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Gives the fastest run in seconds, or -1 as soon as one run exits with a nonzero status. The time
// includes starting the shell.
double time_command(const std::string& cmd) {
    double best = 1e9;
    for (int i = 0; i < RUNS; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) return -1;
        double t = seconds_since(t0);
        if (t < best) best = t;
    }
    return best;
}

}  // namespace

int main() {
    static FakePlatform fake;
    set_platform(&fake);

    // A private directory next to the others under TMPDIR: the text, the
    // copies and the work files all on one disk.
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the final name over the X's in place, so
    // tmpl holds the real path afterwards.
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumo-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data()) || ::chdir(tmpl.c_str()) != 0) {
        std::fprintf(stderr, "cannot make a working directory\n");
        return 1;
    }
    ::setenv("TMPDIR", tmpl.c_str(), 1);
    if (!make_text_file("input.txt")) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    double mb = static_cast<double>(file_size("input.txt")) / (1024.0 * 1024.0);

    double cp = time_command("cp input.txt cp-copy.txt");
    // This is the fairer yardstick for a save that ends in fsync, since plain cp may return before
    // the data is on disk.
    double cp_sync = time_command("cp input.txt cp-copy.txt && sync cp-copy.txt");

    // The three bests are kept apart, and best_total comes from a single run. Loads of 0.2 and 0.3
    // with saves of 0.5 and 0.3 give 0.6, not 0.5.
    double best_load = 1e9, best_save = 1e9, best_total = 1e9;
    bool identical = true;
    for (int run = 0; run < RUNS; ++run) {
        reset_editor_state();
        init_all_buffers();
        backup_copies = 0;
        current_buffer = &buffers[MAIN1];
        current_main = 0;

        auto t0 = std::chrono::steady_clock::now();
        load_text_file("input.txt");
        double load = seconds_since(t0);
        auto t1 = std::chrono::steady_clock::now();
        save_file("output.txt");
        double save = seconds_since(t1);

        // The comparison stays outside both timings and must come before the unlink. One mismatch
        // keeps identical false for the remaining runs.
        identical = identical && std::system("cmp -s input.txt output.txt") == 0;
        for (auto& b : buffers) clear_buffer(b);
        platform_remove_work_dir();
        ::unlink("output.txt");
        if (load < best_load) best_load = load;
        if (save < best_save) best_save = save;
        if (load + save < best_total) best_total = load + save;
    }

    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    std::printf("file                  %.1f MB of CR LF text, best of %d runs\n", mb, RUNS);
    std::printf("cp                    %8.3f s  %8.1f MB/s\n", cp, mb / cp);
    std::printf("cp + sync             %8.3f s  %8.1f MB/s\n", cp_sync, mb / cp_sync);
    std::printf("load                  %8.3f s  %8.1f MB/s\n", best_load, mb / best_load);
    std::printf("save (with fsync)     %8.3f s  %8.1f MB/s\n", best_save, mb / best_save);
    std::printf("load + save           %8.3f s  %8.1f MB/s  %.1f x cp, %.1f x cp + sync\n", best_total,
                mb / best_total, best_total / cp, best_total / cp_sync);
    std::printf("saved file identical  %s\n", identical ? "yes" : "NO");
    std::printf("peak resident memory  %ld KB\n", ru.ru_maxrss);

    std::system(("rm -rf '" + tmpl + "'").c_str());
    return identical ? 0 : 1;
}
