// Helpers shared by the store's tests: texts of known content, filling a
// buffer, and a look at its work files in the private work directory.
#pragma once
#include <string>
#include <sys/stat.h>
#include "platform/platform.h"
#include "store/buffer.h"
#include "store/text.h"
#include "support/editor_fixture.h"

// A text in which every 256-byte page differs from its neighbours and no
// byte is a line feed.
inline std::string pattern_text(std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 256) % 26);
    return s;
}

inline void append_text(TextBuffer& b, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        std::size_t k = std::min<std::size_t>(s.size() - done, 30000);
        insert_chars(b, reinterpret_cast<const unsigned char*>(s.data() + done), static_cast<int16_t>(k));
        done += k;
    }
}

inline std::string work_path(const TextBuffer& b, int i) {
    const char* dir = platform_work_dir();
    return std::string(dir ? dir : "") + "/" + b.work_files[i].name;
}

inline bool work_file_exists(const TextBuffer& b, int i) {
    struct stat st;
    return stat(work_path(b, i).c_str(), &st) == 0;
}

// The record's invariants that every operation must keep.
inline ::testing::AssertionResult record_sound(const TextBuffer& b) {
    if (b.pos != b.window_start + b.window_offset)
        return ::testing::AssertionFailure() << "pos " << b.pos << " != window_start " << b.window_start
                                             << " + offset " << b.window_offset;
    if (b.window_offset < 0 || b.window_offset > b.window_count || b.window_count > WINDOW_SIZE)
        return ::testing::AssertionFailure() << "offset " << b.window_offset << " count " << b.window_count;
    if ((b.window_start - 1) % PAGE_SIZE != 0)
        return ::testing::AssertionFailure() << "window_start " << b.window_start;
    if (b.pos < 1 || b.pos > b.length + 1)
        return ::testing::AssertionFailure() << "pos " << b.pos << " length " << b.length;
    return ::testing::AssertionSuccess();
}

class StoreTest : public EditorTest {};
