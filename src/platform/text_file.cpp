/*
 * Filters a stdio stream through raw, which serves returned characters before the file and keeps
 * the end in force until restart.
 */
#include "platform/text_file.h"
#include "store/chars.h"

int TextFileReader::raw() {
    if (backs_ > 0) return back_[--backs_];
    if (ended_) return EOF;
    const int c = std::getc(f_);
    if (c == EOF || c == CTRL_Z) {
        ended_ = true;
        return EOF;
    }
    return c;
}

int TextFileReader::get() {
    const int c = raw();
    if (c != CR) return c;
    const int d = raw();
    if (d == LF) return LF;
    // After CR and "x", "x" waits in back_ for the next get.
    put_back(d);
    return c;
}

void TextFileReader::put_back(int c) {
    if (c != EOF && backs_ < 2) back_[backs_++] = c;
}

void TextFileReader::restart() {
    std::rewind(f_);
    backs_ = 0;
    ended_ = false;
}
