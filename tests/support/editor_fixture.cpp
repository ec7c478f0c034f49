/*
 * Gives each test a private directory, a fake platform and freshly reset editor state, and removes
 * the files afterwards. SetUp has to run before the other helpers, since they work on the global
 * buffers and flags it prepares. Text and commands go into buffers in pieces, and results are read
 * back from the buffers, from files or from the captured terminal output.
 */
#include "support/editor_fixture.h"
#include "support/screen.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include "command/executor.h"
#include "control/buffers.h"
#include "control/control.h"
#include "display/ruler.h"
#include "display/status.h"
#include "display/terminal.h"
#include "display/window.h"
#include "store/text.h"

void EditorTest::SetUp() {
    char cwd[4096];
    old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char tmpl[] = "/tmp/lumo-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    ASSERT_NE(made, nullptr);
    dir = made;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("TMPDIR", dir.c_str(), 1);
    set_platform(&fake);
    reset_editor_state();
    init_all_buffers();
}

// The buffers and the work directory go first, and the process leaves the test directory before it
// is deleted. If changing back fails, the directory is left in place.
void EditorTest::TearDown() {
    for (auto& b : buffers) clear_buffer(b);
    platform_remove_work_dir();
    if (chdir(old_cwd.c_str()) != 0) return;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) return;
}

void EditorTest::start_like_editor() {
    set_default_tab_stops();
    cursor_row = 12;
    // Window edges are relative to cursor row 12, so -9 and 10 give screen rows 3 to 22.
    window_top = -9;
    window_bottom = 10;
    current_buffer = &buffers[MAIN1];
    current_main = 0;
    cursor = 1;
    cursor_line = 1;
    set_write_position(12, 1);
    running = 1;
}

void EditorTest::set_text(const std::string& text) {
    if (!current_buffer) current_buffer = &buffers[MAIN1];
    clear_buffer(*current_buffer);
    std::size_t done = 0;
    while (done < text.size()) {
        // insert_chars takes an int16_t count, at most 32767. A text of 70000 bytes goes in as
        // 30000, 30000 and 10000.
        std::size_t k = std::min<std::size_t>(text.size() - done, 30000);
        insert_chars(*current_buffer, reinterpret_cast<const unsigned char*>(text.data() + done),
                     static_cast<int16_t>(k));
        done += k;
    }
    seek(*current_buffer, 1);
    cursor = 1;
    cursor_line = 1;
    cursor_column = 1;
}

std::string EditorTest::text_of(TextBuffer& b) {
    // The position is put back at the end, so a comparison in mid-test does not move it.
    TextPos saved = b.pos;
    std::string s;
    s.reserve(b.length);
    seek(b, 1);
    while (b.pos <= b.length) s += static_cast<char>(get_next_char(b));
    seek(b, saved);
    return s;
}

std::string EditorTest::text() { return text_of(*current_buffer); }

// Replaces what the command buffer held and empties it again afterwards. Only failure_flag is
// reset here; an error_flag left by an earlier run stays, which is why run_key clears it first.
void EditorTest::run(const std::string& commands) {
    clear_buffer(com());
    for (std::size_t done = 0; done < commands.size();) {
        std::size_t k = std::min<std::size_t>(commands.size() - done, 30000);
        insert_chars(com(), reinterpret_cast<const unsigned char*>(commands.data() + done),
                     static_cast<int16_t>(k));
        done += k;
    }
    seek(com(), 1);
    failure_flag = 0;
    execute_commands(1, NOT_FAILING);
    clear_buffer(com());
}

// A missing file and an empty one both give ""; file_exists tells them apart.
std::string EditorTest::read_file(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    if (!f) return "";
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void EditorTest::write_file(const std::string& name, const std::string& bytes) {
    std::ofstream f(name, std::ios::binary);
    f << bytes;
}

bool EditorTest::file_exists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

std::string EditorTest::message_line() {
    term_flush();
    Screen s;
    // Replays the captured output without taking it, so repeated calls work. Output already
    // removed by take_output is not part of the picture.
    s.feed(fake.output);
    return s.row(24);
}

void EditorTest::run_key(const std::string& commands) {
    error_flag = 0;
    run(commands);
}
