/*
 * Terminal output gathers in one string until take_output empties it, and console bytes are eaten
 * from the front of another, so a test can script input beforehand and inspect output afterwards.
 * exit_process really ends the process it runs in.
 */
#include "support/fake_platform.h"
#include <cstdio>
#include <unistd.h>

void FakePlatform::term_write(const char* bytes, std::size_t n) {
    output.append(bytes, n);
    ++writes;
}

int FakePlatform::console_read_byte() {
    if (input.empty()) {
        if (on_input_exhausted) return on_input_exhausted();
        return -1;
    }
    // Going through unsigned char makes byte 0xE9 come back as 233; a negative value could be
    // confused with the -1 of exhausted input.
    unsigned char c = static_cast<unsigned char>(input[0]);
    input.erase(0, 1);
    return c;
}

bool FakePlatform::console_byte_waiting() { return !input.empty(); }

const char* FakePlatform::get_env(const char* name) {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
}

bool FakePlatform::utf8_output() { return utf8; }

bool FakePlatform::run_command(const char* line) {
    commands_run += line;
    commands_run += '\n';
    return command_result;
}

void FakePlatform::exit_process(int status) {
    exit_status = status;
    if (output_to_stderr_on_exit) {
        std::size_t done = 0;
        while (done < output.size()) {
            ssize_t k = ::write(2, output.data() + done, output.size() - done);
            if (k <= 0) break;
            done += static_cast<std::size_t>(k);
        }
    }
    std::fflush(nullptr);
    ::_exit(status);
}

std::string FakePlatform::take_output() {
    std::string s;
    s.swap(output);
    return s;
}
