// The buffer record and its paged work-file store: a 1000-byte window over
// 256-byte pages held in two work files, worked in passes like a tape.
#pragma once
#include <cstdint>
#include <cstdio>

// A character position in a buffer: the first character is at 1, the end of
// the buffer is length + 1.
using TextPos = int32_t;
// A page number in a work file.  Wide enough that one buffer can hold every
// position a TextPos can address.
using PageNum = int32_t;

constexpr int PAGE_SIZE = 256;
constexpr int WINDOW_SIZE = 1000;

struct WorkFile {
    std::FILE* stream = nullptr;  // open binary file, or none
    PageNum file_page = 0;        // page at which the file position stands
    char name[13] = {};           // NUL-terminated, at most 12 characters
};

struct TextBuffer {
    TextPos pos = 1;
    int32_t length = 0;
    TextPos window_start = 1;
    PageNum next_read_page = 0;
    PageNum pages_passed = 0;
    int16_t window_count = 0;
    int16_t window_offset = 0;
    int16_t input_exists = 0;
    int16_t output_created = 0;
    int16_t files_swapped = 0;
    int16_t writing_pass = 0;
    // Counts the changes of the text (never reset), so that a caller can
    // tell whether the text changed since it last looked.
    uint64_t changes = 0;
    WorkFile work_files[2];
    unsigned char window[WINDOW_SIZE];
};

// The six buffers, in this order.
enum BufferIndex { MAIN1 = 0, MAIN2 = 1, MAIN3 = 2, MAIN4 = 3, PAD_BUFFER = 4, COM_BUFFER = 5 };
constexpr int BUFFER_COUNT = 6;
extern TextBuffer buffers[BUFFER_COUNT];
inline TextBuffer& pad() { return buffers[PAD_BUFFER]; }
inline TextBuffer& com() { return buffers[COM_BUFFER]; }

// Page reads since the executor last reset it (once per command element);
// the fourth read of an element shows "Working...".
extern int16_t page_read_counter;

void init_buffer(TextBuffer& b, const char* name);
void reset_buffer(TextBuffer& b);
void clear_buffer(TextBuffer& b);
void seek(TextBuffer& b, TextPos p);
void rewind_buffer(TextBuffer& b);
void begin_writing_pass(TextBuffer& b);
void advance_window(TextBuffer& b);
void make_room(TextBuffer& b);
void drop_front_page(TextBuffer& b);
void flush_pass(TextBuffer& b);

// Page transfers: one whole page at a time, repositioning the file only when
// the page is not the one after the last transferred.  A failure is fatal.
void read_page(WorkFile& f, unsigned char* dst, PageNum page);
void write_page(WorkFile& f, const unsigned char* src, PageNum page);
// Appends the next page of the input work file to the window.
void read_next_page(TextBuffer& b);

// Deletes the work files of every buffer from dir with async-signal-safe
// calls only, for an end that comes from inside a signal handler.
void unlink_work_files_signal_safe(const char* dir);

// Creates the six buffers (init_buffer with MAIN1 .. COM), as start-up does.
void init_all_buffers();
// Returns the store to its state before start-up (closes and deletes any
// work files first).  For tests.
void reset_store_state();
