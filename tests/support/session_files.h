// What end-to-end tests share: a private tree of directories for one run of
// the real editor, and small helpers for the files it leaves behind.
#pragma once
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "support/pty_driver.h"

std::string read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::string& bytes);
bool path_exists(const std::string& path);
// The names in a directory, without "." and "..".
std::set<std::string> names_in(const std::string& dir);

// root/work is the editor's current directory, root/lumo/ its LUMO and
// root/tmp its TMPDIR; all of it is removed after the test.
class PtySessionTest : public ::testing::Test {
protected:
    std::string root, work, lumo, tmp;

    void SetUp() override;
    void TearDown() override;
    // Options for editing file (none when empty) with the directories above.
    PtyOptions options(const std::string& file) const;
    // The same with any arguments.
    PtyOptions options_with(std::vector<std::string> args) const;
};
