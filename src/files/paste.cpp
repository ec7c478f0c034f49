// Paste files, print files and command files.  All of them are text files
// in the editor's disk format: CR LF line ends, and the first Ctrl-Z ends
// the text on reading.
#include "files/paste.h"
#include "platform/file_access.h"
#include "platform/text_file.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "command/executor.h"
#include "control/buffers.h"
#include "display/status.h"
#include "store/chars.h"
#include "store/pad.h"
#include "store/text.h"

namespace {

constexpr int BLOCK = 256;
constexpr int PRINT_LINES = 60;

// Opens name for reading; directories are refused like missing files.
std::FILE* open_for_reading(const char* name) {
    int fd;
    do fd = ::open(name, O_RDONLY); while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

int open_for_writing(const char* name) {
    int fd;
    do fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666); while (fd < 0 && errno == EINTR);
    return fd;
}

// Gathers output bytes and writes them in one call per block.
class BlockWriter {
public:
    explicit BlockWriter(int fd) : fd_(fd) {}
    void put(unsigned char c) {
        if (fill_ == sizeof out_) flush();
        out_[fill_++] = c;
    }
    // A text character in the disk format.
    void put_text(unsigned char c) {
        if (c == LF) put(CR);
        put(c);
    }
    void flush() {
        if (fill_ > 0 && !failed_ && !write_all(fd_, out_, fill_)) failed_ = true;
        fill_ = 0;
    }
    bool failed() const { return failed_; }

private:
    int fd_;
    // Room for a block of 256 characters, each of which may become two.
    unsigned char out_[2 * BLOCK];
    std::size_t fill_ = 0;
    bool failed_ = false;
};

// Closes a written file; false when the text may not all be there.  What a
// failed write left behind is removed, but only a plain file: a device or a
// pipe named as the file must stay.
bool finish_written_file(const char* name, int fd, bool failed) {
    struct stat st;
    bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (::close(fd) != 0) failed = true;
    if (failed && plain) ::unlink(name);
    return !failed;
}

// Appends the next line of the file, without its line end, at COM's end.
// Returns its length, or -1 when the file has no more characters.
int32_t append_line_to_com(TextFileReader& in) {
    unsigned char piece[BLOCK];
    int16_t n = 0;
    int32_t total = 0;
    int c = in.get();
    if (c < 0) return -1;
    seek(com(), com().length + 1);
    for (; c >= 0 && c != LF; c = in.get()) {
        piece[n++] = static_cast<unsigned char>(c);
        if (n == BLOCK) {
            insert_chars(com(), piece, n);
            total += n;
            n = 0;
        }
    }
    if (n > 0) insert_chars(com(), piece, n);
    return total + n;
}

}  // namespace

void cmd_PL() {
    if (!read_string_argument() || failure_flag) return;
    std::FILE* f = open_for_reading(string_argument);
    if (!f) {
        show_error("Could not open paste file");
        return;
    }
    PadSlot& s = text_slots[SLOT_PASTE];
    clear_slot(s);
    TextFileReader in(f);
    unsigned char block[BLOCK];
    int32_t total = 0;
    for (;;) {
        int16_t n = 0;
        int c;
        while (n < BLOCK && (c = in.get()) >= 0) block[n++] = static_cast<unsigned char>(c);
        if (n == 0) break;
        insert_chars(pad(), block, n);
        total += n;
    }
    s.length = total;
    const bool failed = in.failed();
    std::fclose(f);
    // What could be read is the paste text; say that it is not all.
    if (failed) show_error("Error reading file");
}

void cmd_PS() {
    if (!read_string_argument() || failure_flag) return;
    int fd = open_for_writing(string_argument);
    if (fd < 0) {
        show_error("Could not create paste file");
        return;
    }
    const PadSlot& s = text_slots[SLOT_PASTE];
    BlockWriter out(fd);
    if (s.start != 0) {
        TextBuffer& p = pad();
        TextPos saved = p.pos;
        seek(p, s.start);
        for (int32_t done = 0; done < s.length && !out.failed();) {
            int32_t k = s.length - done < BLOCK ? s.length - done : BLOCK;
            for (int32_t i = 0; i < k; ++i) out.put_text(static_cast<unsigned char>(get_next_char(p)));
            out.flush();
            done += k;
        }
        seek(p, saved);
    }
    if (!finish_written_file(string_argument, fd, out.failed())) show_error("Error writing file");
}

void cmd_PR() {
    if (!read_string_argument() || failure_flag) return;
    int fd = open_for_writing(string_argument);
    if (fd < 0) {
        show_error("Could not open print file");
        return;
    }
    show_message("Printing");
    TextBuffer& b = *current_buffer;
    BlockWriter out(fd);
    seek(b, 1);
    int line = 1;
    for (TextPos p = 1; p <= b.length; ++p) {
        unsigned char c = static_cast<unsigned char>(get_next_char(b));
        out.put_text(c);
        if (c == LF) {
            if (++line == PRINT_LINES + 1) {
                out.put(FF);
                line = 1;
            }
        } else if (c == FF) {
            out.put(CR);
            line = 1;
        }
    }
    out.put(FF);
    // A printer that takes less than it is given is not reported.
    out.flush();
    ::close(fd);
    seek(b, cursor);
    show_message("");
}

void cmd_FX() {
    if (!read_string_argument() || failure_flag) return;
    std::FILE* f = open_for_reading(string_argument);
    if (!f) {
        show_error("Could not find command file");
        return;
    }
    TextBuffer& c = com();
    const TextPos resume_at = c.pos;
    const TextPos place = c.length + 1;
    TextFileReader in(f);
    while (!error_flag) {
        int32_t n = append_line_to_com(in);
        if (n < 0) break;
        if (n == 0) continue;
        seek(c, place);
        if (get_next_char(c) != ';') {
            failure_flag = NOT_FAILING;
            execute_commands(place, NOT_FAILING);
        }
        // The line's commands may have changed COM behind the place: never
        // delete more than is there.
        int32_t there = c.length - place + 1;
        seek(c, place);
        if (there > 0) delete_chars(c, n < there ? n : there);
    }
    std::fclose(f);
    seek(c, resume_at);
    // An else at the end of a line leaves skipping on without an error;
    // the string that ran FX goes on as it was.
    failure_flag = NOT_FAILING;
}
