/*
 * Reads, changes and searches text through the buffer's window, keeping pos and window_offset in
 * step as the cursor moves. Each changing primitive goes through prepare_change, which counts the
 * change and starts a writing pass if none is under way. Work on longer texts is cut into runs
 * that fit the window: insertions call make_room when it is full, and reads, deletions and
 * searches bring in more text when the offset reaches its end. The scans at the bottom serve the
 * two searches.
 */
#include "store/text.h"
#include <string.h>  // memrchr
#include <cstring>
#include "store/hooks.h"

namespace {

// Counts calls, not characters: an insertion of 500 bytes by insert_chars adds one, and so does a
// deletion of 0.
void prepare_change(TextBuffer& b) {
    ++b.changes;
    if (!b.writing_pass) begin_writing_pass(b);
}

// Opens a gap of k bytes at the window offset.
void open_gap(TextBuffer& b, int k) {
    // The caller must have made sure that window_count + k fits WINDOW_SIZE. The offset stays at
    // the start of the gap, ready for the new bytes.
    if (b.window_count > b.window_offset)
        move_bytes(b.window + b.window_offset, b.window + b.window_offset + k,
                   static_cast<int16_t>(b.window_count - b.window_offset));
    b.window_count = static_cast<int16_t>(b.window_count + k);
}

}  // namespace

int get_next_char(TextBuffer& b) {
    if (b.window_offset >= b.window_count) advance_window(b);
    ++b.pos;
    return b.window[b.window_offset++];
}

int get_prev_char(TextBuffer& b) {
    if (b.window_offset == 0) {
        if (b.pos == 1) store_fatal("Attempt to get before beginning");
        seek(b, b.pos - 1);
        // Reading the character forward brings it into the window and leaves the offset at 1 or
        // more, so the step back below stays inside the window.
        get_next_char(b);
    }
    --b.pos;
    return b.window[--b.window_offset];
}

void insert_char(TextBuffer& b, int c) {
    prepare_change(b);
    if (b.window_count == WINDOW_SIZE) make_room(b);
    open_gap(b, 1);
    b.window[b.window_offset++] = static_cast<unsigned char>(c);
    ++b.pos;
    ++b.length;
}

void insert_chars(TextBuffer& b, const unsigned char* src, int16_t n) {
    prepare_change(b);
    while (n > 0) {
        if (b.window_count == WINDOW_SIZE) make_room(b);
        // With 800 bytes in the window and n at 600, the first round takes 200, and the next one
        // makes room before it goes on.
        int k = n < WINDOW_SIZE - b.window_count ? n : WINDOW_SIZE - b.window_count;
        open_gap(b, k);
        std::memcpy(b.window + b.window_offset, src, k);
        b.window_offset = static_cast<int16_t>(b.window_offset + k);
        b.pos += k;
        b.length += k;
        src += k;
        n = static_cast<int16_t>(n - k);
    }
}

void insert_string(TextBuffer& b, const char* s) {
    // In pieces that fit the 16-bit count, so that no string is cut short.
    std::size_t left = std::strlen(s);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    // An empty string never reaches insert_chars, yet it still counts as a change and starts the
    // writing pass.
    if (left == 0) prepare_change(b);
    while (left > 0) {
        std::size_t k = left < 32767 ? left : 32767;
        insert_chars(b, p, static_cast<int16_t>(k));
        p += k;
        left -= k;
    }
}

// Replaces the character at the cursor and steps past it; length stays the same.
void overwrite_char(TextBuffer& b, int c) {
    prepare_change(b);
    if (b.window_offset >= b.window_count) advance_window(b);
    b.window[b.window_offset++] = static_cast<unsigned char>(c);
    ++b.pos;
}

// The cursor does not move: the following text slides down to it, so repeated calls eat forward.
int delete_char(TextBuffer& b) {
    prepare_change(b);
    if (b.window_offset >= b.window_count) seek(b, b.pos);
    int c = b.window[b.window_offset];
    move_bytes(b.window + b.window_offset + 1, b.window + b.window_offset,
               static_cast<int16_t>(b.window_count - b.window_offset - 1));
    --b.window_count;
    --b.length;
    return c;
}

void delete_chars(TextBuffer& b, int32_t n) {
    prepare_change(b);
    while (n > 0) {
        if (b.window_offset >= b.window_count) seek(b, b.pos);
        int left = b.window_count - b.window_offset;
        // With 300 bytes left after the cursor and n at 500, the first round only lowers
        // window_count by 300. The position is unchanged, so the seek then fetches the remaining
        // 200 at the same place.
        int k = n < left ? n : left;
        if (left > k)
            move_bytes(b.window + b.window_offset + k, b.window + b.window_offset,
                       static_cast<int16_t>(left - k));
        b.window_count = static_cast<int16_t>(b.window_count - k);
        b.length -= k;
        n -= k;
    }
}

// Both buffers end up past the copied text. They must be two different buffers, since the gap
// opened in dst would shift the bytes still to be read.
void copy_chars(TextBuffer& src, TextBuffer& dst, int32_t n) {
    prepare_change(dst);
    while (n > 0) {
        if (src.window_offset >= src.window_count) seek(src, src.pos);
        int k = src.window_count - src.window_offset;
        if (n < k) k = n;
        // Room is made before k is cut to the free space, so that k does not become 0 and stall
        // the loop.
        if (dst.window_count == WINDOW_SIZE) make_room(dst);
        if (k > WINDOW_SIZE - dst.window_count) k = WINDOW_SIZE - dst.window_count;
        open_gap(dst, k);
        std::memcpy(dst.window + dst.window_offset, src.window + src.window_offset, k);
        dst.window_offset = static_cast<int16_t>(dst.window_offset + k);
        dst.pos += k;
        dst.length += k;
        src.window_offset = static_cast<int16_t>(src.window_offset + k);
        src.pos += k;
        n -= k;
    }
}

// Works on local copies, with the current position being limit - remaining, and stores them back
// before advance_window and on return. A hit leaves b just after the character, a miss at limit,
// which must not lie before the starting position.
int find_char_forward(TextBuffer& b, int c, TextPos limit) {
    int32_t remaining = limit - b.pos;
    int offset = b.window_offset;
    int count = b.window_count;
    while (remaining > 0) {
        if (offset >= count) {
            b.window_offset = static_cast<int16_t>(offset);
            b.pos = limit - remaining;
            advance_window(b);
            offset = b.window_offset;
            count = b.window_count;
        }
        int h = count - offset;
        if (remaining < h) h = remaining;
        int i = scan_forward(b.window + offset, static_cast<int16_t>(h), c);
        remaining -= i;
        offset += i;
        if (i < h) {
            // From 10 with limit 20, a match three characters on leaves remaining at 7, so pos
            // becomes 14, one past the match at 13.
            b.pos = limit - remaining + 1;
            b.window_offset = static_cast<int16_t>(offset + 1);
            return 1;
        }
    }
    b.pos = limit;
    b.window_offset = static_cast<int16_t>(offset);
    return 0;
}

// Looks at the characters from pos - 1 down to limit. A hit leaves b on the character itself, so a
// repeated search does not find it again.
int find_char_backward(TextBuffer& b, int c, TextPos limit) {
    int32_t remaining = b.pos - limit;
    int offset = b.window_offset;
    while (remaining > 0) {
        if (offset == 0) {
            // Bring the window over the character before the current one.
            seek(b, remaining + limit - 1);
            get_next_char(b);
            offset = b.window_offset;
        }
        int h = offset < remaining ? offset : remaining;
        int d = scan_backward(b.window + offset - 1, static_cast<int16_t>(h), c);
        remaining -= d;
        offset -= d;
        if (d < h) {
            b.pos = remaining + limit - 1;
            b.window_offset = static_cast<int16_t>(offset - 1);
            return 1;
        }
    }
    b.pos = limit;
    b.window_offset = static_cast<int16_t>(offset);
    return 0;
}

bool read_runs(TextBuffer& b, TextPos from, TextPos to, ReadRun visit, void* context) {
    TextPos p = from;
    while (p < to) {
        seek(b, p);
        int32_t avail = b.window_count - b.window_offset;
        if (avail > to - p) avail = to - p;
        // An empty run would leave p where it is and the loop would not end.
        if (avail <= 0) return false;
        if (!visit(context, b.window + b.window_offset, avail)) return false;
        p += avail;
    }
    return true;
}

void map_runs(TextBuffer& b, TextPos from, TextPos to, MapRun visit, void* context) {
    seek(b, from);
    prepare_change(b);
    // Page by page as get_next_char would bring them in: the writing pass
    // carries each changed page to the work file when it leaves the window.
    TextPos p = from;
    while (p < to) {
        if (b.window_offset >= b.window_count) advance_window(b);
        int32_t n = b.window_count - b.window_offset;
        if (n > to - p) n = to - p;
        visit(context, b.window + b.window_offset, n);
        b.window_offset = static_cast<int16_t>(b.window_offset + n);
        b.pos += n;
        p += n;
    }
}

void move_bytes(const unsigned char* src, unsigned char* dst, int16_t n) {
    if (n <= 0 || src == dst) return;
    std::memmove(dst, src, n);
}

// Gives the number of bytes passed over before the match, or n for none, so callers detect a hit
// by a result below n.
int16_t scan_forward(const unsigned char* p, int16_t n, int c) {
    const void* q = std::memchr(p, c, n);
    return q ? static_cast<int16_t>(static_cast<const unsigned char*>(q) - p) : n;
}

// p is the last byte of the range, not the first. A match two bytes below p gives 2.
int16_t scan_backward(const unsigned char* p, int16_t n, int c) {
    const unsigned char* low = p - (n - 1);
    const void* q = memrchr(low, c, n);
    return q ? static_cast<int16_t>(p - static_cast<const unsigned char*>(q)) : n;
}
