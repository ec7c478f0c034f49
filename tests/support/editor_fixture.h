// The common fixture of in-process tests: a fake platform, a private working
// directory, every global reset, the six buffers created as at start-up.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "store/buffer.h"
#include "support/fake_platform.h"

class EditorTest : public ::testing::Test {
protected:
    FakePlatform fake;
    std::string dir;        // the test's working directory (the current directory)
    std::string old_cwd;

    void SetUp() override;
    void TearDown() override;

    // The geometry, tab stops, current buffer and cursor of start-up, without
    // loading anything or drawing.
    void start_like_editor();

    // Puts text into the current buffer (replacing what it held); the cursor
    // and the buffer's position go to position 1, line 1, column 1.
    void set_text(const std::string& text);
    // The whole text of a buffer, read through the primitives; its position
    // is put back afterwards.
    static std::string text_of(TextBuffer& b);
    std::string text();   // of the current buffer
    // Runs a command string through COM as a key's string would run
    // (without expansion); COM is emptied afterwards.
    void run(const std::string& commands);

    // What the message line (row 24) shows after everything written so far.
    std::string message_line();
    // As the main loop runs a key's string: error_flag starts clear.
    void run_key(const std::string& commands);

    // Reads a file in the working directory ("" when missing).
    std::string read_file(const std::string& name);
    void write_file(const std::string& name, const std::string& bytes);
    bool file_exists(const std::string& name);
};
