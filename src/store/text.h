// The primitives through which all reading and changing of text goes.
#pragma once
#include "store/buffer.h"
#include <type_traits>

// What a change did to a buffer, so that the code above can move the cursor
// and refresh the screen without looking into the store.
struct StoreChange {
    TextPos at = 0;          // where the change begins
    int32_t removed = 0;     // characters taken out at `at`
    int32_t inserted = 0;    // characters put in at `at`
    int32_t lines = 0;       // line feeds among the characters put in; for a
                             // removal, the range's lines as its caller measured them
    int last_removed = -1;   // the last character taken out, -1 for none
};

int get_next_char(TextBuffer& b);
int get_prev_char(TextBuffer& b);
void insert_char(TextBuffer& b, int c);
void insert_chars(TextBuffer& b, const unsigned char* src, int16_t n);
void insert_string(TextBuffer& b, const char* s);
void overwrite_char(TextBuffer& b, int c);
int delete_char(TextBuffer& b);
void delete_chars(TextBuffer& b, int32_t n);
void copy_chars(TextBuffer& src, TextBuffer& dst, int32_t n);
int find_char_forward(TextBuffer& b, int c, TextPos limit);
int find_char_backward(TextBuffer& b, int c, TextPos limit);

void move_bytes(const unsigned char* src, unsigned char* dst, int16_t n);
int16_t scan_forward(const unsigned char* p, int16_t n, int c);
int16_t scan_backward(const unsigned char* p, int16_t n, int c);

// Visits the text from `from` up to `to` one contiguous run of the window at
// a time, as the window brings it in.  read_runs hands each run out to be
// read and stops when visit returns false; it returns false when it stopped
// early or the store handed out nothing.  map_runs hands each run out to be
// changed in place (the same length: nothing moves) as part of a writing
// pass.  Both leave the buffer at the end of the last run; callers seek back.
using ReadRun = bool (*)(void* context, const unsigned char* run, int32_t n);
using MapRun = void (*)(void* context, unsigned char* run, int32_t n);
bool read_runs(TextBuffer& b, TextPos from, TextPos to, ReadRun visit, void* context);
void map_runs(TextBuffer& b, TextPos from, TextPos to, MapRun visit, void* context);

template <class F>
bool read_runs(TextBuffer& b, TextPos from, TextPos to, F&& visit) {
    using V = std::remove_reference_t<F>;
    return read_runs(
        b, from, to,
        [](void* c, const unsigned char* run, int32_t n) { return (*static_cast<V*>(c))(run, n); },
        static_cast<void*>(&visit));
}

template <class F>
void map_runs(TextBuffer& b, TextPos from, TextPos to, F&& visit) {
    using V = std::remove_reference_t<F>;
    map_runs(
        b, from, to, [](void* c, unsigned char* run, int32_t n) { (*static_cast<V*>(c))(run, n); },
        static_cast<void*>(&visit));
}
