// The primitives through which all reading and changing of text goes.
#pragma once
#include "store/buffer.h"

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
