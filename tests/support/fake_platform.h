// A platform for in-process tests: records every terminal byte, takes
// console input from a script, keeps its own environment.
#pragma once
#include <map>
#include <string>
#include "platform/platform.h"

class FakePlatform : public Platform {
public:
    std::string output;                 // every byte written to the terminal
    int writes = 0;                     // number of term_write calls
    std::string input;                  // bytes still to be read
    std::map<std::string, std::string> env;
    std::string commands_run;           // lines given to run_command, each ended by '\n'
    bool command_result = true;
    bool utf8 = false;
    // Called when the scripted input runs out; the default ends the process
    // the way end of input does.
    int (*on_input_exhausted)() = nullptr;
    // Death tests: write every recorded terminal byte to standard error on
    // exit, where the parent can match it.
    bool output_to_stderr_on_exit = false;
    int exit_status = -1;               // the last status given to exit_process

    void term_write(const char* bytes, std::size_t n) override;
    int console_read_byte() override;
    bool console_byte_waiting() override;
    const char* get_env(const char* name) override;
    bool utf8_output() override;
    bool run_command(const char* line) override;
    [[noreturn]] void exit_process(int status) override;

    // Output written since the last call, and forget it.
    std::string take_output();
};
