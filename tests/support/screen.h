// A real terminal emulator (libvterm) fed with the editor's terminal bytes,
// so that tests can ask what a person would see.
#pragma once
#include <cstdint>
#include <string>

struct VTerm;
struct VTermScreen;

class Screen {
public:
    // utf8: the bytes fed are UTF-8 (as the editor sends them in a UTF-8
    // locale); otherwise each byte 160..255 is the Latin-1 character.
    explicit Screen(int rows = 24, int cols = 80, bool utf8 = true);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void feed(const std::string& bytes);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Row r (1-based) as text: one byte per cell (characters above 255 as
    // '?', an empty cell as a blank), trailing blanks removed.
    std::string row(int r) const;
    // The characters of row r from column c1 to c2 inclusive (1-based), blanks kept.
    std::string text(int r, int c1, int c2) const;
    // 1-based cursor position.
    int cursor_row() const;
    int cursor_col() const;

    struct Cell {
        uint32_t ch = 0;   // Unicode code point, 0 for an empty cell
        bool bold = false, underline = false, blink = false, reverse = false;
    };
    Cell cell(int r, int c) const;

    // The emulator keeps its size; these record what the terminal was asked:
    // true after the last column-mode request was for 132 columns.
    bool wide_mode() const { return wide_; }
    // Bells rung so far.
    int bells() const { return bells_; }

    // Every row, numbered, for failure messages.
    std::string dump() const;

private:
    int rows_, cols_;
    bool utf8_;
    VTerm* vt_;
    VTermScreen* screen_;
    bool wide_ = false;
    int bells_ = 0;
    std::string pending_;   // the start of a column-mode request split across feeds

    static int on_bell(void* user);
    void watch_column_mode(const std::string& bytes);
};
