// The keystroke journal of each main buffer, and recovery from it.
//
// Every keyboard byte goes to the operating system with its own write(2) as
// soon as it is read, so an editor that is killed loses no key; every 129
// bytes the journals are also synced to the disk, so that only a power
// failure can cost keys (at most 128).  Everything here that the emergency
// end calls uses plain system calls, safe in a signal handler.
#include "files/journal.h"
#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include "control/buffers.h"
#include "control/control.h"
#include "display/status.h"
#include "display/terminal.h"
#include "keys/keyboard.h"

JournalState journals[4]{};
int16_t flush_counter{};
const char* journal_message = nullptr;

namespace {

constexpr int16_t FLUSH_EVERY = 129;

JournalState* current_journal() {
    if (current_main < 0 || current_main > 3) return nullptr;
    return &journals[current_main];
}

void write_byte(int fd, unsigned char c) {
    // A failing journal write is not reported: editing goes on regardless.
    while (::write(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

// 1 and the byte in c, or 0 at the end of the journal (or when it cannot be read).
int read_byte(int fd, unsigned char& c) {
    for (;;) {
        ssize_t r = ::read(fd, &c, 1);
        if (r == 1) return 1;
        if (r < 0 && errno == EINTR) continue;
        return 0;
    }
}

void journal_notice(const char* message) {
    journal_message = message;
    show_message(message);
}

}  // namespace

void close_journal() {
    JournalState* j = current_journal();
    if (!j) return;
    // Only a journal this buffer holds open is deleted: with journaling off,
    // or when another buffer owns the name, the file on disk is not ours.
    if (j->journal_fd >= 0) {
        ::close(j->journal_fd);
        ::unlink(j->journal_name);
    }
    j->journal_fd = -1;
    j->replay_count = 0;
}

void set_journal_name(const char* file_name) {
    JournalState* j = current_journal();
    if (!j) return;
    j->journal_name[0] = '\0';
    if (!file_name) return;
    std::size_t len = std::strlen(file_name);
    std::size_t last = 0;  // start of the last component
    for (std::size_t i = 0; i < len; ++i)
        if (file_name[i] == '/' || file_name[i] == '\\' || file_name[i] == ':') last = i + 1;
    std::size_t stem = len;
    for (std::size_t i = last; i < len; ++i)
        if (file_name[i] == '.') {
            stem = i;
            break;
        }
    static const char ext[] = ".JOU";
    // A name that does not fit is left empty rather than cut, since a cut
    // name could be some other file; the buffer then goes without a journal.
    if (stem + sizeof ext > sizeof j->journal_name) return;
    std::memcpy(j->journal_name, file_name, stem);
    std::memcpy(j->journal_name + stem, ext, sizeof ext);
    // A file that is itself named like its journal (NOTES.JOU) must never
    // be replayed as keystrokes or have keystrokes appended to it.
    if (std::strcmp(j->journal_name, file_name) == 0) j->journal_name[0] = '\0';
}

void open_journal() {
    journal_message = nullptr;
    if (!journaling) return;
    JournalState* j = current_journal();
    if (!j) return;
    if (j->journal_fd >= 0) {
        ::close(j->journal_fd);
        j->journal_fd = -1;
    }
    j->replay_count = 0;
    if (j->journal_name[0] == '\0') {
        journal_notice("Could not open journal file");
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (&journals[i] == j || journals[i].journal_fd < 0) continue;
        if (std::strcmp(journals[i].journal_name, j->journal_name) == 0) {
            journal_notice("Same journal file in two buffers, this buffer not journaled");
            return;
        }
    }
    // A journal left by an interrupted run is replayed first; new bytes go
    // after the old ones.
    int fd = ::open(j->journal_name, O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        j->journal_fd = fd;
        j->replay_count = 1;
        return;
    }
    // It holds everything the user types: for the user's eyes only.
    fd = ::open(j->journal_name, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        journal_notice("Could not open journal file");
        return;
    }
    j->journal_fd = fd;
}

void restart_journal() {
    JournalState* j = current_journal();
    if (!j || j->journal_fd < 0) return;
    // A save during recovery: the keys still to be replayed were typed after
    // it in the interrupted run, so they are all the new journal must hold.
    std::string rest;
    const int32_t replayed = j->replay_count;
    if (replayed != 0) {
        unsigned char c;
        while (read_byte(j->journal_fd, c)) rest += static_cast<char>(c);
    }
    close_journal();
    open_journal();
    if (rest.empty() || j->journal_fd < 0) return;
    for (unsigned char c : rest) write_byte(j->journal_fd, c);
    // Opened again as a journal found on disk, so that it is read from its start.
    ::close(j->journal_fd);
    j->journal_fd = -1;
    open_journal();
    if (j->journal_fd >= 0) j->replay_count = replayed;
}

void journal_save_prepare(const char*, uint64_t, uint64_t) {}
void journal_save_commit() { restart_journal(); }
void journal_save_abort() {}

int read_key_byte() {
    JournalState* j = current_journal();
    if (j && j->replay_count != 0) {
        unsigned char c = 0;
        int got = 0;
        // NUL is never journaled; one found in a damaged journal is skipped.
        while (j->journal_fd >= 0 && (got = read_byte(j->journal_fd, c)) && c == 0) {
        }
        if (got) {
            if (j->replay_count++ == 1) show_message("Recovering");
            return c;
        }
        if (j->replay_count > 1) show_message("Recovery completed");
        j->replay_count = 0;
    }

    show_cursor_and_flush();
    int b;
    do {
        b = console_read_byte();
    } while (b == 0);

    if (j && j->journal_fd >= 0) {
        write_byte(j->journal_fd, static_cast<unsigned char>(b));
        if (++flush_counter >= FLUSH_EVERY) {
            flush_counter = 0;
            // Every journal, not only this one, so that no journal ever
            // holds more than 128 bytes that a power failure could take.
            sync_all_journals();
        }
    }
    return b;
}

void close_all_journals(bool remove) {
    for (auto& j : journals) {
        if (j.journal_fd >= 0) {
            if (!remove) ::fsync(j.journal_fd);
            ::close(j.journal_fd);
            if (remove) ::unlink(j.journal_name);
        }
        j.journal_fd = -1;
        j.replay_count = 0;
    }
}

void sync_all_journals() {
    for (auto& j : journals)
        if (j.journal_fd >= 0) ::fsync(j.journal_fd);
}

void reset_journal_state() {
    for (auto& j : journals) {
        if (j.journal_fd >= 0) ::close(j.journal_fd);
        j = JournalState{};
    }
    flush_counter = 0;
    journal_message = nullptr;
}
