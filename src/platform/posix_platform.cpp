#include "platform/platform.h"
#include <cstdlib>
#include <unistd.h>

namespace {
class PosixPlatform final : public Platform {
public:
    void term_write(const char* bytes, std::size_t n) override { (void)!::write(1, bytes, n); }
    int console_read_byte() override {
        unsigned char c;
        return ::read(0, &c, 1) == 1 ? c : -1;
    }
    bool console_byte_waiting() override { return false; }
    const char* get_env(const char* name) override { return std::getenv(name); }
    bool utf8_output() override { return false; }
    bool run_command(const char*) override { return false; }
    [[noreturn]] void exit_process(int status) override { std::exit(status); }
};
}

Platform& posix_platform() {
    static PosixPlatform p;
    return p;
}
void platform_start() {}
void platform_restore_terminal() {}
const char* platform_work_dir() { return "/tmp"; }
void platform_remove_work_dir() {}
[[noreturn]] void emergency_end() { std::exit(1); }
