#include "store/buffer.h"
#include <cstdlib>

TextBuffer buffers[BUFFER_COUNT]{};
int16_t page_read_counter{};
void init_buffer(TextBuffer& b, const char* name) {}
void reset_buffer(TextBuffer& b) {}
void clear_buffer(TextBuffer& b) {}
void seek(TextBuffer& b, TextPos p) {}
void rewind_buffer(TextBuffer& b) {}
void begin_writing_pass(TextBuffer& b) {}
void advance_window(TextBuffer& b) {}
void make_room(TextBuffer& b) {}
void drop_front_page(TextBuffer& b) {}
void flush_pass(TextBuffer& b) {}
void init_all_buffers() {}
void reset_store_state() {}
