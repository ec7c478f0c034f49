// Reading a text file of the editor's own convention: CR LF comes out as LF,
// a lone CR stays as it is, and the first Ctrl-Z ends the text.  Used for the
// key definition, start-up command, ruler, help and paste files.
#pragma once
#include <cstdio>

class TextFileReader {
public:
    explicit TextFileReader(std::FILE* f) : f_(f) {}
    // The next character, or EOF at the end of the text.
    int get();
    // Gives c back to the next get; at most two at a time.  EOF is ignored.
    void put_back(int c);
    // From the first character again (the help pages do this).
    void restart();
    // Whether reading stopped on a read error rather than at the end.
    bool failed() const { return std::ferror(f_) != 0; }

private:
    int raw();

    std::FILE* f_;
    int back_[2] = {};   // characters given back, the last one on top
    int backs_ = 0;
    bool ended_ = false;
};
