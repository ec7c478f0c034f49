#include "store/buffer.h"
#include <sys/types.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include "platform/platform.h"
#include "store/hooks.h"

// Offsets of pages are computed in 64 bits, so that a text of up to 2 GB
// (8,388,608 pages) can be addressed in its work files.
static_assert(sizeof(off_t) >= 8, "work files need 64-bit file offsets");

TextBuffer buffers[BUFFER_COUNT]{};
int16_t page_read_counter{};

namespace {

const char* const BUFFER_NAMES[BUFFER_COUNT] = {"MAIN1", "MAIN2", "MAIN3", "MAIN4", "PAD", "COM"};

WorkFile& input_file(TextBuffer& b) { return b.work_files[b.files_swapped ? 1 : 0]; }
WorkFile& output_file(TextBuffer& b) { return b.work_files[b.files_swapped ? 0 : 1]; }

// One past the last byte of the window, as a position.  Kept in 64 bits:
// near the top of the position range the sum would not fit a TextPos.
int64_t window_end(const TextBuffer& b) { return int64_t{b.window_start} + b.window_count; }

// Full path of a work file inside this run's private directory; false when
// the directory cannot be had.
bool work_path(const WorkFile& f, char* out, std::size_t size) {
    const char* dir = platform_work_dir();
    if (!dir) return false;
    int n = std::snprintf(out, size, "%s/%s", dir, f.name);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

void discard_file(WorkFile& f) {
    if (f.stream) {
        std::fclose(f.stream);
        f.stream = nullptr;
    }
    char path[4096];
    if (f.name[0] && work_path(f, path, sizeof path)) std::remove(path);
    f.file_page = 0;
}

constexpr std::size_t WORK_FILE_BUFFER = 64 * 1024;

// One stream buffer for each work file; only those of files in use are ever
// touched, so the others cost no memory.
unsigned char stream_buffers[BUFFER_COUNT][2][WORK_FILE_BUFFER];

unsigned char* stream_buffer(TextBuffer& b, WorkFile& f) {
    return stream_buffers[&b - buffers][&f - b.work_files];
}

void create_output(TextBuffer& b) {
    WorkFile& f = output_file(b);
    char path[4096];
    if (!work_path(f, path, sizeof path)) store_fatal("Error creating buffer file");
    f.stream = std::fopen(path, "w+b");
    if (!f.stream) store_fatal("Error creating buffer file");
    // Pages go to and from the file in runs: a larger stream buffer turns a
    // pass over a big text into a few thousand transfers instead of a hundred
    // thousand, and a seek inside the buffer costs no transfer at all.
    // (glibc ignores the size unless it is given the buffer itself.)
    std::setvbuf(f.stream, reinterpret_cast<char*>(stream_buffer(b, f)), _IOFBF, WORK_FILE_BUFFER);
    f.file_page = 0;
}

void position_at(WorkFile& f, PageNum page) {
    // A failure here shows up as a short transfer right after.
    if (f.file_page != page) (void)fseeko(f.stream, static_cast<off_t>(page) * PAGE_SIZE, SEEK_SET);
}

}  // namespace

void read_page(WorkFile& f, unsigned char* dst, PageNum page) {
    if (!f.stream) store_fatal("Error reading data from buffer");
    position_at(f, page);
    if (std::fread(dst, PAGE_SIZE, 1, f.stream) != 1) store_fatal("Error reading data from buffer");
    f.file_page = page + 1;
}

void write_page(WorkFile& f, const unsigned char* src, PageNum page) {
    if (!f.stream) store_fatal("Error writing data from buffer");
    position_at(f, page);
    if (std::fwrite(src, PAGE_SIZE, 1, f.stream) != 1) store_fatal("Error writing data from buffer");
    f.file_page = page + 1;
}

void read_next_page(TextBuffer& b) {
    // Only the text the user edits counts: PAD and COM are reread for every
    // key string and every search once they outgrow their window, and a
    // "Working..." for that internal traffic would flash on the smallest
    // file.  The counter saturates so that a long element never wraps round
    // to a second "Working...".
    if (&b - buffers < PAD_BUFFER) {
        if (page_read_counter == 3) store_show_working();
        if (page_read_counter < INT16_MAX) ++page_read_counter;
    }
    read_page(input_file(b), b.window + b.window_count, b.next_read_page);
    ++b.next_read_page;
    b.window_count = static_cast<int16_t>(b.window_count + PAGE_SIZE);
}

void flush_pass(TextBuffer& b) {
    while (window_end(b) <= b.length) {
        if (b.window_count < PAGE_SIZE) read_next_page(b);
        drop_front_page(b);
    }
    while (b.window_count > 0) drop_front_page(b);
    // Push the pages to the file now: a write that fails must be reported
    // while the pass is ending, not lost in a buffer.
    if (b.output_created && std::fflush(output_file(b).stream) != 0)
        store_fatal("Error writing data from buffer");
}


void init_buffer(TextBuffer& b, const char* name) {
    for (int i = 0; i < 2; ++i) {
        WorkFile& f = b.work_files[i];
        std::memset(f.name, 0, sizeof f.name);
        std::snprintf(f.name, sizeof f.name, "%s.$$%d", name, i + 1);
    }
    reset_buffer(b);
}

void reset_buffer(TextBuffer& b) {
    b.pos = 1;
    b.length = 0;
    b.window_start = 1;
    b.next_read_page = 0;
    b.pages_passed = 0;
    b.window_count = 0;
    b.window_offset = 0;
    b.input_exists = 0;
    b.output_created = 0;
    b.files_swapped = 0;
    b.writing_pass = 0;
    // The names stay: they belong to the buffer, not to a pass.
    for (WorkFile& f : b.work_files) {
        f.stream = nullptr;
        f.file_page = 0;
    }
}

void clear_buffer(TextBuffer& b) {
    bool first = b.files_swapped ? b.output_created : b.input_exists;
    bool second = b.files_swapped ? b.input_exists : b.output_created;
    if (first || b.work_files[0].stream) discard_file(b.work_files[0]);
    if (second || b.work_files[1].stream) discard_file(b.work_files[1]);
    reset_buffer(b);
    ++b.changes;
}

void drop_front_page(TextBuffer& b) {
    if (b.writing_pass) {
        if (!b.output_created) {
            b.output_created = 1;
            create_output(b);
        }
        write_page(output_file(b), b.window, b.pages_passed);
    }
    ++b.pages_passed;
    if (b.window_count > PAGE_SIZE) std::memmove(b.window, b.window + PAGE_SIZE, b.window_count - PAGE_SIZE);
    b.window_count = static_cast<int16_t>(b.window_count - PAGE_SIZE);
    b.window_offset = static_cast<int16_t>(b.window_offset - PAGE_SIZE);
    // The last drop of a flush can step past the top of the position range
    // for a moment (the rewind that follows resets it), so wrap explicitly.
    b.window_start = static_cast<TextPos>(static_cast<uint32_t>(b.window_start) + PAGE_SIZE);
}

void advance_window(TextBuffer& b) {
    if (WINDOW_SIZE - b.window_count < PAGE_SIZE) drop_front_page(b);
    read_next_page(b);
}

void rewind_buffer(TextBuffer& b) {
    if (b.writing_pass) {
        flush_pass(b);
        if (b.input_exists) discard_file(input_file(b));
        b.files_swapped = !b.files_swapped;
        b.input_exists = b.output_created;
        b.writing_pass = 0;
        b.output_created = 0;
        // The new input was last written: make its first read reposition,
        // as a stream must between a write and a read.
        if (b.input_exists) input_file(b).file_page = -1;
    }
    b.window_offset = 0;
    b.window_count = 0;
    b.pages_passed = 0;
    b.next_read_page = 0;
    b.pos = 1;
    b.window_start = 1;
}

void seek(TextBuffer& b, TextPos p) {
    if (b.window_start > p) rewind_buffer(b);
    if (p >= window_end(b)) {
        if (p > b.length) {
            if (p != 1) seek(b, p - 1);
        } else {
            // A reading pass skips straight to the page wanted; a writing
            // pass must copy every page it passes.
            if (!b.writing_pass && p > int64_t{b.window_start} + WINDOW_SIZE) {
                b.next_read_page = (p - 1) / PAGE_SIZE;
                b.window_start = b.next_read_page * PAGE_SIZE + 1;
                b.window_count = 0;
                b.window_offset = 0;
            }
            while (window_end(b) <= p) advance_window(b);
        }
    }
    b.window_offset = static_cast<int16_t>(p - b.window_start);
    b.pos = p;
}

void begin_writing_pass(TextBuffer& b) {
    TextPos saved = b.pos;
    seek(b, 1);
    b.writing_pass = 1;
    seek(b, saved);
}

void make_room(TextBuffer& b) {
    if (b.window_offset < PAGE_SIZE) {
        // The insertion point is in the front page, which cannot go: start
        // the pass again so that the window ends up behind it.
        TextPos saved = b.pos;
        rewind_buffer(b);
        begin_writing_pass(b);
        seek(b, saved);
        if (b.window_count == WINDOW_SIZE) drop_front_page(b);
    } else {
        drop_front_page(b);
    }
}

void unlink_work_files_signal_safe(const char* dir) {
    // Nothing that allocates or locks: a path put together by hand.
    auto append = [](char*& p, const char* end, const char* s) {
        while (*s && p < end) *p++ = *s++;
    };
    for (auto& b : buffers) {
        for (auto& f : b.work_files) {
            if (!f.name[0]) continue;
            char path[4096 + 16];
            char* p = path;
            const char* end = path + sizeof path - 1;
            append(p, end, dir);
            append(p, end, "/");
            append(p, end, f.name);
            *p = '\0';
            ::unlink(path);
        }
    }
}

void init_all_buffers() {
    for (int i = 0; i < BUFFER_COUNT; ++i) init_buffer(buffers[i], BUFFER_NAMES[i]);
}

void reset_store_state() {
    for (TextBuffer& b : buffers) {
        clear_buffer(b);
        b = TextBuffer{};
    }
    page_read_counter = 0;
}
