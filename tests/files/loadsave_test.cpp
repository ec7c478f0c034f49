// Loading and saving text files: the disk format, the ".BAK" copy, saves
// that fail or are cut off, and the file commands FE, FS, FG and Z.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "command/executor.h"
#include "control/buffers.h"
#include "control/control.h"
#include "display/status.h"
#include "display/terminal.h"
#include "files/journal.h"
#include "files/loadsave.h"
#include "store/pad.h"
#include "store/text.h"
#include "support/editor_fixture.h"
#include "support/journal_files.h"
#include "support/screen.h"

namespace {

// Whether a file is there, with its size and its inode.
struct FileId {
    bool exists = false;
    off_t size = 0;
    ino_t ino = 0;
    nlink_t links = 0;
};
FileId id_of(const char* name) {
    struct stat st;
    FileId f;
    if (::stat(name, &st) != 0) return f;
    return FileId{true, st.st_size, st.st_ino, st.st_nlink};
}

class LoadSaveTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_like_editor();
    }

    // Loads name at the cursor, as FG does.
    void load(const char* name) {
        seek(*current_buffer, cursor);
        load_text_file(name);
    }

    // The message line as a person sees it.

    mode_t mode_of(const std::string& name) {
        struct stat st;
        return ::stat(name.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    // The files in the working directory (not the work-file directory),
    // for finding stray files.
    std::vector<std::string> listing() {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(".")) {
            while (dirent* e = ::readdir(d)) {
                struct stat st;
                if (::lstat(e->d_name, &st) == 0 && !S_ISDIR(st.st_mode)) names.push_back(e->d_name);
            }
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Binds MAIN1 to name and loads it, as the command line does.
    void edit(const char* name) {
        file_bindings[0].input_name = name;
        file_bindings[0].output_name = name;
        edit_file(name);
    }
};

TEST_F(LoadSaveTest, DiskFormatRoundTrip) {
    struct Case {
        const char* what;
        std::string disk, buffer, saved;
    };
    const Case cases[] = {
        {"CR LF lines", "one\r\ntwo\r\n", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"lone CR inside a line", "a\rb\r\n", "a\rb\n", "a\rb\r\n"},
        {"CR before CR LF", "a\r\r\nb", "a\r\nb", "a\r\r\nb"},
        {"CR at the very end", "x\r", "x\r", "x\r"},
        {"tab and form feed untouched", "\ta\tb\r\n\f\r\n", "\ta\tb\n\f\n", "\ta\tb\r\n\f\r\n"},
        {"last line without a line end", "one\r\nlast", "one\nlast", "one\r\nlast"},
        {"Ctrl-Z ends the text", std::string("ab\r\ncd\x1a" "ef\r\n", 11), "ab\ncd", "ab\r\ncd"},
        {"Ctrl-Z right after a CR", "ab\r\x1a\n", "ab\r", "ab\r"},
        {"bare LF read as a line end", "a\nb\n", "a\nb\n", "a\r\nb\r\n"},
        {"NUL bytes kept as text", std::string("a\0b\r\n\0\r\n", 8), std::string("a\0b\n\0\n", 6),
         std::string("a\0b\r\n\0\r\n", 8)},
        {"Latin-1 bytes", "caf\xe9\r\n\xff", "caf\xe9\n\xff", "caf\xe9\r\n\xff"},
        {"empty file", "", "", ""},
    };
    backup_copies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("in.txt", c.disk);
        set_text("");
        load("in.txt");
        EXPECT_EQ(text(), c.buffer);
        save_file("out.txt");
        EXPECT_EQ(error_flag, 0);
        EXPECT_EQ(read_file("out.txt"), c.saved);
    }
}

TEST_F(LoadSaveTest, EofMarkEndsEverySavedFile) {
    eof_mark = 1;
    backup_copies = 0;
    set_text("ab\nc");
    save_file("out.txt");
    EXPECT_EQ(read_file("out.txt"), "ab\r\nc\x1a");
    set_text("");
    save_file("empty.txt");
    EXPECT_EQ(read_file("empty.txt"), "\x1a");
    // Read back, the mark ends the text and adds nothing.
    load("out.txt");
    EXPECT_EQ(text(), "ab\nc");
}

// Line ends split across the reader's chunks and disk transfers, a line far
// longer than a chunk, and a large text: all must come through unchanged.
TEST_F(LoadSaveTest, LongLinesAndTransferBoundariesSurvive) {
    std::string disk, buffer;
    auto add = [&](const std::string& d, const std::string& b) { disk += d; buffer += b; };
    add(std::string(65535, 'a') + "\r\n", std::string(65535, 'a') + "\n");  // CR ends a 64K read
    add(std::string(126, 'b') + "\r\n", std::string(126, 'b') + "\n");      // CR is the 127th char
    add(std::string(127, 'c') + "\r\n", std::string(127, 'c') + "\n");
    add(std::string(126, 'd') + "\rx", std::string(126, 'd') + "\rx");       // lone CR at the boundary
    for (int i = 0; i < 3000; ++i) add("line " + std::to_string(i) + "\r\n", "line " + std::to_string(i) + "\n");
    add(std::string(200000, 'z'), std::string(200000, 'z'));
    write_file("big.txt", disk);
    load("big.txt");
    ASSERT_EQ(current_buffer->length, static_cast<int32_t>(buffer.size()));
    EXPECT_TRUE(text() == buffer);
    EXPECT_EQ(cursor, 1);
    backup_copies = 0;
    save_file("copy.txt");
    EXPECT_TRUE(read_file("copy.txt") == disk);
}

TEST_F(LoadSaveTest, MissingInputIsAPlainMessage) {
    set_text("kept\n");
    ::mkdir("adir", 0755);
    for (const char* name : {"nothere.txt", "adir"}) {
        SCOPED_TRACE(name);
        fake.output.clear();
        load(name);
        EXPECT_EQ(error_flag, 0);
        EXPECT_EQ(text(), "kept\n");
        EXPECT_EQ(message_line(), "Could not open input file");
    }
}

TEST_F(LoadSaveTest, BackupNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"REPORT.TXT", "REPORT.BAK"},
        {"NOTES", "NOTES.BAK"},
        {"A:\\DOC\\LETTER.DOC", "A:\\DOC\\LETTER.BAK"},
        {"..\\OLD.V2\\MEMO.TXT", "..\\OLD.V2\\MEMO.BAK"},
        {"../old.v2/memo.txt", "../old.v2/memo.BAK"},
        {"dir.d/archive.tar.gz", "dir.d/archive.BAK"},
        {"C:NAME.X", "C:NAME.BAK"},
        {"sub.dir/", "sub.dir/.BAK"},
    };
    for (auto [name, bak] : cases) {
        char out[200];
        backup_name(name, out, sizeof out);
        EXPECT_STREQ(out, bak) << name;
    }
    char small[8];
    backup_name("LONGNAME.TXT", small, sizeof small);
    EXPECT_STREQ(small, "LONGNAM");
}

TEST_F(LoadSaveTest, SaveKeepsThePreviousVersionAsBak) {
    write_file("REPORT.TXT", "old\r\n");
    write_file("REPORT.BAK", "older\r\n");
    set_text("new\n");
    save_file("REPORT.TXT");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(read_file("REPORT.TXT"), "new\r\n");
    EXPECT_EQ(read_file("REPORT.BAK"), "old\r\n");
    EXPECT_EQ(listing(), (std::vector<std::string>{"REPORT.BAK", "REPORT.TXT"}));
}

TEST_F(LoadSaveTest, NoBackupSwitchLeavesBakAlone) {
    backup_copies = 0;
    write_file("REPORT.TXT", "old\r\n");
    write_file("REPORT.BAK", "older\r\n");
    write_file("NOTES", "n\r\n");
    set_text("new\n");
    save_file("REPORT.TXT");
    save_file("NOTES");
    EXPECT_EQ(read_file("REPORT.TXT"), "new\r\n");
    EXPECT_EQ(read_file("NOTES"), "new\r\n");
    EXPECT_EQ(read_file("REPORT.BAK"), "older\r\n");
    EXPECT_FALSE(file_exists("NOTES.BAK"));
}

// A file whose backup name is its own name must not be deleted as its
// own backup.
TEST_F(LoadSaveTest, FileNamedLikeItsBackupIsKept) {
    write_file("NOTES.BAK", "old\r\n");
    set_text("new\n");
    save_file("NOTES.BAK");
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(read_file("NOTES.BAK"), "new\r\n");
}

TEST_F(LoadSaveTest, SaveKeepsPermissionBits) {
    for (mode_t m : {mode_t(0640), mode_t(0755), mode_t(0600)}) {
        for (int16_t backup : {0, 1}) {
            SCOPED_TRACE(std::to_string(m) + (backup ? " with backup" : " without backup"));
            backup_copies = backup;
            write_file("f.txt", "old\r\n");
            ASSERT_EQ(::chmod("f.txt", m), 0);
            set_text("new\n");
            save_file("f.txt");
            EXPECT_EQ(read_file("f.txt"), "new\r\n");
            EXPECT_EQ(mode_of("f.txt"), m);
        }
    }
    mode_t old_mask = ::umask(027);
    save_file("fresh.txt");
    ::umask(old_mask);
    EXPECT_EQ(mode_of("fresh.txt"), mode_t(0640));
}

TEST_F(LoadSaveTest, SaveThroughASymlinkKeepsTheLink) {
    ::mkdir("real", 0755);
    write_file("real/doc.txt", "old\r\n");
    ASSERT_EQ(::symlink("real/doc.txt", "link.txt"), 0);
    set_text("new\n");
    save_file("link.txt");
    struct stat st;
    ASSERT_EQ(::lstat("link.txt", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file("real/doc.txt"), "new\r\n");
    EXPECT_EQ(read_file("real/doc.BAK"), "old\r\n");
}

TEST_F(LoadSaveTest, SaveWhereNoFileCanBeCreated) {
    write_file("plain", "not a directory");
    set_text("text\n");
    running = 0;
    save_file("plain/REPORT.TXT");
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(message_line(), "Could not create output file");
    EXPECT_EQ(read_file("plain"), "not a directory");
    EXPECT_EQ(listing(), std::vector<std::string>{"plain"});
}

// A directory nothing can be added to, not even by root: the old file must
// stay as it was under its own name.
TEST_F(LoadSaveTest, SaveIntoUnwritableDirectoryLeavesOldFile) {
    ::mkdir("locked", 0755);
    write_file("locked/REPORT.TXT", "old\r\n");
    int dfd = ::open("locked", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dfd, 0);
    int flags = 0;
    if (::ioctl(dfd, FS_IOC_GETFLAGS, &flags) != 0) {
        ::close(dfd);
        GTEST_SKIP() << "file system has no immutable flag";
    }
    int locked = flags | FS_IMMUTABLE_FL;
    if (::ioctl(dfd, FS_IOC_SETFLAGS, &locked) != 0) {
        ::close(dfd);
        GTEST_SKIP() << "cannot make a directory immutable here";
    }
    // A second name elsewhere sends the save in place, which needs a copy
    // of the old text beside the file: refused the same way.
    for (bool second_name : {false, true}) {
        SCOPED_TRACE(second_name ? "with a second name" : "one name");
        if (second_name) {
            ASSERT_EQ(::link("locked/REPORT.TXT", "second"), 0);
        }
        set_text("new\n");
        running = 0;
        error_flag = 0;
        save_file("locked/REPORT.TXT");
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(running, 1);
        EXPECT_EQ(message_line(), "Could not create output file");
        EXPECT_EQ(read_file("locked/REPORT.TXT"), "old\r\n");
        EXPECT_FALSE(file_exists("locked/REPORT.BAK"));
    }
    ::ioctl(dfd, FS_IOC_SETFLAGS, &flags);
    ::close(dfd);
}

// Writes that stop part way (the file size limit makes them fail for real).
class CutOffSave : public LoadSaveTest {
protected:
    rlimit saved_limit{};
    void (*saved_handler)(int) = nullptr;

    void limit_file_size(rlim_t bytes) {
        std::fflush(nullptr);   // work-file pages still held by stdio go out first
        ::getrlimit(RLIMIT_FSIZE, &saved_limit);
        saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved_limit;
        l.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    void TearDown() override {
        if (saved_handler) {
            ::setrlimit(RLIMIT_FSIZE, &saved_limit);
            std::signal(SIGXFSZ, saved_handler);
        }
        LoadSaveTest::TearDown();
    }
};

TEST_F(CutOffSave, FailedWriteLeavesOldFileAndBackup) {
    write_file("REPORT.TXT", "old\r\n");
    write_file("REPORT.BAK", "older\r\n");
    set_text(std::string(900, 'x'));
    rewind_buffer(*current_buffer);   // its work file is written before the limit
    limit_file_size(100);
    running = 0;
    save_file("REPORT.TXT");
    ::setrlimit(RLIMIT_FSIZE, &saved_limit);
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(message_line(), "Error writing file");
    EXPECT_EQ(read_file("REPORT.TXT"), "old\r\n");
    EXPECT_EQ(read_file("REPORT.BAK"), "older\r\n");
    EXPECT_EQ(listing(), (std::vector<std::string>{"REPORT.BAK", "REPORT.TXT"}));
}

// A save in place that cannot be finished puts the old text back, and the
// older ".BAK" with it.
TEST_F(CutOffSave, FailedSaveInPlacePutsTheOldTextBack) {
    for (int16_t backup : {1, 0}) {
        SCOPED_TRACE(backup ? "with backup" : "without backup");
        backup_copies = backup;
        write_file("team.txt", "old\r\n");
        write_file("team.BAK", "older\r\n");
        ASSERT_EQ(::link("team.txt", "other-name"), 0);
        set_text(std::string(900, 'x'));
        rewind_buffer(*current_buffer);
        error_flag = 0;
        limit_file_size(100);
        save_file("team.txt");
        ::setrlimit(RLIMIT_FSIZE, &saved_limit);
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(message_line(), "Error writing file");
        EXPECT_EQ(read_file("team.txt"), "old\r\n");
        EXPECT_EQ(read_file("other-name"), "old\r\n");
        EXPECT_EQ(id_of("team.txt").links, nlink_t(2));
        EXPECT_EQ(read_file("team.BAK"), "older\r\n");
        EXPECT_EQ(listing(), (std::vector<std::string>{"other-name", "team.BAK", "team.txt"}));
        ::unlink("other-name");
    }
}

// The editor dies in the middle of writing (no backups kept): the file on
// disk is still the whole previous version.
TEST_F(LoadSaveTest, DyingDuringSaveLosesNothing) {
    write_file("REPORT.TXT", "previous version\r\n");
    set_text(std::string(900, 'y'));
    rewind_buffer(*current_buffer);
    backup_copies = 0;
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit l{};
        ::getrlimit(RLIMIT_FSIZE, &l);
        l.rlim_cur = 200;
        ::setrlimit(RLIMIT_FSIZE, &l);
        save_file("REPORT.TXT");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was expected to kill the process";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(read_file("REPORT.TXT"), "previous version\r\n");
}

// A file too large for a buffer's positions is refused whole, and nothing
// can ever be saved over it from the buffer it was refused to.
TEST_F(LoadSaveTest, FileTooLargeForPositionsIsRefused) {
    const off_t big = off_t(3) << 30;   // sparse: costs no disk
    int fd = ::open("big.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, big), 0);
    ::close(fd);
    write_file("big.JOU", "keys");   // a journal of that file, not ours to touch

    // Loaded as the command line does, and by FE over a buffer of text.
    for (bool by_fe : {false, true}) {
        SCOPED_TRACE(by_fe ? "FE" : "start-up");
        fake.output.clear();
        error_flag = 0;
        set_text(by_fe ? "mine\n" : "");
        file_bindings[0] = FileBinding{};
        if (by_fe) {
            run(":FE/big.txt/");
        } else {
            edit("big.txt");
        }
        EXPECT_EQ(error_flag, 1);
        EXPECT_EQ(message_line(), "File too large");
        EXPECT_EQ(text(), "");
        EXPECT_EQ(file_bindings[0].input_name, nullptr);
        EXPECT_EQ(file_bindings[0].output_name, nullptr);
        EXPECT_EQ(journals[0].journal_fd, -1);
        EXPECT_EQ(journals[0].replay_count, 0);

        // Neither FS nor X has a name to write to.
        set_text("x\n");
        error_flag = 0;
        run(":FS//");
        EXPECT_EQ(message_line(), "No output file");
        EXPECT_EQ(id_of("big.txt").size, big);
    }
    EXPECT_EQ(read_file("big.JOU"), "keys");

    // FG: the text where it was, the cursor too.
    set_text("abc\n");
    cursor = 2;
    error_flag = 0;
    run(":FG/big.txt/");
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(message_line(), "File too large");
    EXPECT_EQ(text(), "abc\n");
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(pad().length, 0);
    EXPECT_EQ(id_of("big.txt").size, big);
}

// A file the user may not write is not replaced, though the directory
// would let a new file take its name.  Root may write any file, so as root
// the save is made by a process of another user.
TEST_F(LoadSaveTest, ReadOnlyFileIsNotReplaced) {
    write_file("ro.txt", "old\r\n");
    write_file("ro.BAK", "older\r\n");
    ASSERT_EQ(::chmod("ro.txt", 0444), 0);
    set_text("new\n");
    running = 0;
    int status = -1;
    if (::geteuid() != 0) {
        save_file("ro.txt");
        status = error_flag;
    } else {
        ASSERT_EQ(::chmod(".", 0777), 0);
        ASSERT_EQ(::chown("ro.txt", 4321, 4321), 0);
        ASSERT_EQ(::chown("ro.BAK", 4321, 4321), 0);
        std::fflush(nullptr);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(4321, 4321, 4321) != 0 ||
                ::setresuid(4321, 4321, 4321) != 0)
                ::_exit(3);
            save_file("ro.txt");
            ::_exit(error_flag == 1 && running == 1 && message_line() == "Could not create output file" ? 1 : 2);
        }
        int st = 0;
        ASSERT_EQ(::waitpid(child, &st, 0), child);
        ASSERT_TRUE(WIFEXITED(st));
        status = WEXITSTATUS(st);
    }
    EXPECT_EQ(status, 1);
    if (::geteuid() != 0) {
        EXPECT_EQ(message_line(), "Could not create output file");
    }
    EXPECT_EQ(read_file("ro.txt"), "old\r\n");
    EXPECT_EQ(read_file("ro.BAK"), "older\r\n");
    EXPECT_EQ(mode_of("ro.txt"), mode_t(0444));
    EXPECT_EQ(listing(), (std::vector<std::string>{"ro.BAK", "ro.txt"}));
}

// A file that cannot be changed at all (chattr +i): the save fails and both
// the file and its older ".BAK" stay as they were.
TEST_F(LoadSaveTest, FailedSaveKeepsFileAndItsOlderBackup) {
    write_file("REPORT.TXT", "old\r\n");
    write_file("REPORT.BAK", "older\r\n");
    int fd = ::open("REPORT.TXT", O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    int locked = flags | FS_IMMUTABLE_FL;
    immutable = immutable && ::ioctl(fd, FS_IOC_SETFLAGS, &locked) == 0;
    if (!immutable) {
        ::close(fd);
        GTEST_SKIP() << "cannot make a file immutable here";
    }
    set_text("new\n");
    running = 0;
    save_file("REPORT.TXT");
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(read_file("REPORT.TXT"), "old\r\n");
    EXPECT_EQ(read_file("REPORT.BAK"), "older\r\n");
    EXPECT_EQ(listing(), (std::vector<std::string>{"REPORT.BAK", "REPORT.TXT"}));
}

// A file with a second name is written in place: both names show the new
// text, and the old one is in the ".BAK" copy (or nowhere, with -b).
TEST_F(LoadSaveTest, HardLinkedFileIsSavedInPlace) {
    for (int16_t backup : {1, 0}) {
        SCOPED_TRACE(backup ? "with backup" : "without backup");
        for (const std::string& n : listing()) ::unlink(n.c_str());
        backup_copies = backup;
        write_file("team.txt", "old text, longer than the new\r\n");
        write_file("team.BAK", "older\r\n");
        ASSERT_EQ(::link("team.txt", "other-name"), 0);
        ASSERT_EQ(::chmod("team.txt", 0640), 0);
        FileId before = id_of("team.txt");
        set_text("new\n");
        save_file("team.txt");
        EXPECT_EQ(error_flag, 0);
        EXPECT_EQ(read_file("team.txt"), "new\r\n");
        EXPECT_EQ(read_file("other-name"), "new\r\n");
        FileId after = id_of("team.txt");
        EXPECT_EQ(after.ino, before.ino);
        EXPECT_EQ(after.links, nlink_t(2));
        EXPECT_EQ(mode_of("team.txt"), mode_t(0640));
        EXPECT_EQ(read_file("team.BAK"), backup ? "old text, longer than the new\r\n" : "older\r\n");
        EXPECT_EQ(listing(), (std::vector<std::string>{"other-name", "team.BAK", "team.txt"}));
    }
}

TEST_F(LoadSaveTest, DeadEditorsSaveFilesAreRemovedAndNothingElse) {
    // A process number that is free: a child that has ended.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = ".lumo-save-" + std::to_string(gone) + "-";
    const std::string alive = ".lumo-save-" + std::to_string(::getppid()) + "-";
    for (const std::string& n : {dead + "Ab12Cd", dead + "X", alive + "Ef34Gh", std::string(".lumo-save-Ab12Cd"),
                                 std::string("notes.txt")})
        write_file(n, "x");
    std::vector<std::string> kept = {dead + "X", alive + "Ef34Gh", ".lumo-save-Ab12Cd", "notes.txt"};
    if (::geteuid() == 0) {
        // Another user's, though its editor is gone: not ours to remove.
        write_file(dead + "Zz99Zz", "x");
        ASSERT_EQ(::chown((dead + "Zz99Zz").c_str(), 4321, 4321), 0);
        kept.push_back(dead + "Zz99Zz");
    }
    std::sort(kept.begin(), kept.end());
    // Loading a file in the directory clears them, silently.
    write_file("f.txt", "text\r\n");
    fake.output.clear();
    edit("f.txt");
    EXPECT_EQ(message_line(), "");
    std::vector<std::string> now = listing();
    now.erase(std::remove(now.begin(), now.end(), "f.txt"), now.end());
    now.erase(std::remove(now.begin(), now.end(), "f.JOU"), now.end());
    EXPECT_EQ(now, kept);
}

TEST_F(LoadSaveTest, GetFileAtEndAndInMiddleGiveTheSameText) {
    write_file("ins.txt", "INS1\r\nINS2\r\n");
    // Two buffers with the same text; FG at the end of one, in the middle of the other.
    set_text("head\n");
    cursor = 6;
    run(":FG/ins.txt/");
    EXPECT_EQ(text(), "head\nINS1\nINS2\n");
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(modified[0], 1);

    store_string_in_slot(text_slots[0], "search");
    int32_t pad_before = pad().length;
    set_text("head\ntail\n");
    cursor = 6;
    tracked_positions[0][0] = 3;   // before the cursor: stays
    tracked_positions[0][1] = 6;   // at the cursor: stays
    tracked_positions[0][2] = 8;   // after: moves with the text
    modified[0] = 0;
    run(":FG/ins.txt/");
    EXPECT_EQ(text(), "head\nINS1\nINS2\ntail\n");
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(tracked_positions[0][0], 3);
    EXPECT_EQ(tracked_positions[0][1], 6);
    EXPECT_EQ(tracked_positions[0][2], 18);
    EXPECT_EQ(modified[0], 1);
    // PAD is as it was: the gathered text is gone, the search string intact.
    EXPECT_EQ(pad().length, pad_before);
    EXPECT_EQ(text_of(pad()).substr(text_slots[0].start - 1, text_slots[0].length), "search");
}

TEST_F(LoadSaveTest, LargeGetFileInTheMiddle) {
    std::string disk, inserted;
    for (int i = 0; i < 5000; ++i) {
        disk += "row " + std::to_string(i) + "\r\n";
        inserted += "row " + std::to_string(i) + "\n";
    }
    write_file("rows.txt", disk);
    std::string before(3000, 'b'), after(2500, 'a');
    set_text(before + after);
    cursor = 3001;
    tracked_positions[0][5] = 4000;
    run(":FG/rows.txt/");
    EXPECT_TRUE(text() == before + inserted + after);
    EXPECT_EQ(tracked_positions[0][5], 4000 + static_cast<int32_t>(inserted.size()));
    EXPECT_EQ(pad().length, 0);
}

TEST_F(LoadSaveTest, GetMissingFileStillMarksModified) {
    set_text("abc\n");
    run(":FG/none.txt/");
    EXPECT_EQ(text(), "abc\n");
    EXPECT_EQ(modified[0], 1);
    EXPECT_EQ(error_flag, 0);
    EXPECT_EQ(message_line(), "Could not open input file");
}

TEST_F(LoadSaveTest, SaveCommand) {
    write_file("main.txt", "m\r\n");
    edit("main.txt");
    set_text("changed\n");
    modified[0] = 1;
    run(":FS//");
    EXPECT_EQ(read_file("main.txt"), "changed\r\n");
    EXPECT_EQ(read_file("main.BAK"), "m\r\n");
    EXPECT_EQ(modified[0], 0);

    modified[0] = 1;
    run(":FS/other.txt/");
    EXPECT_EQ(read_file("other.txt"), "changed\r\n");
    EXPECT_STREQ(file_bindings[0].output_name, "main.txt");
    EXPECT_STREQ(file_bindings[0].input_name, "main.txt");
    EXPECT_EQ(modified[0], 0);
}

TEST_F(LoadSaveTest, SaveCommandErrorsKeepTheBufferModified) {
    set_text("x\n");
    modified[0] = 1;
    run(":FS//");
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(message_line(), "No output file");
    EXPECT_EQ(modified[0], 1);

    write_file("plain", "");
    file_bindings[0].output_name = "plain/x.txt";
    error_flag = 0;
    run(":FS//");
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(modified[0], 1);
}

// A save restarts the journal, but only once the text is on disk.
TEST_F(CutOffSave, JournalEmptiedOnlyAfterAGoodSave) {
    write_file("REPORT.TXT", "old\r\n");
    edit("REPORT.TXT");
    ASSERT_GE(journals[0].journal_fd, 0);
    ASSERT_EQ(::write(journals[0].journal_fd, "keys", 4), 4);
    set_text(std::string(900, 'k'));
    rewind_buffer(*current_buffer);
    limit_file_size(100);
    save_file("REPORT.TXT");
    ::setrlimit(RLIMIT_FSIZE, &saved_limit);
    EXPECT_EQ(error_flag, 1);
    EXPECT_EQ(journal_typed(read_file("REPORT.JOU")), "keys");

    error_flag = 0;
    save_file("REPORT.TXT");
    EXPECT_EQ(error_flag, 0);
    EXPECT_TRUE(file_exists("REPORT.JOU"));
    EXPECT_EQ(journal_typed(read_file("REPORT.JOU")), "");
    EXPECT_GE(journals[0].journal_fd, 0);
}

TEST_F(LoadSaveTest, EditFileAsksToSaveAModifiedBuffer) {
    write_file("first.txt", "first\r\n");
    write_file("second.txt", "second\r\n");
    edit("first.txt");
    set_text("edited\n");
    modified[0] = 1;
    cursor = 3;
    tracked_positions[0][0] = 2;
    tracked_positions[0][10] = 4;
    tracked_positions[0][11] = 5;   // the fill commands' own: kept, and moved by the load
    fake.input = "xy";   // x is refused with the bell, y saves
    run(":FE/second.txt/");
    EXPECT_EQ(read_file("first.txt"), "edited\r\n");
    EXPECT_EQ(text(), "second\n");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(cursor_line, 1);
    EXPECT_EQ(tracked_positions[0][0], 0);
    EXPECT_EQ(tracked_positions[0][10], 0);
    EXPECT_EQ(tracked_positions[0][11], 5 + 7);
    EXPECT_STREQ(file_bindings[0].input_name, "second.txt");
    EXPECT_STREQ(file_bindings[0].output_name, "second.txt");
    EXPECT_EQ(modified[0], 0);
    EXPECT_TRUE(fake.output.find("Save changes to current file? (Y/N): ") != std::string::npos);
    EXPECT_FALSE(file_exists("first.JOU"));
    EXPECT_TRUE(file_exists("second.JOU"));

    set_text("thrown away\n");
    modified[0] = 1;
    fake.input = "n";
    run(":FE/first.txt/");
    EXPECT_EQ(text(), "edited\n");
    EXPECT_EQ(read_file("second.txt"), "second\r\n");
}

TEST_F(LoadSaveTest, EditMissingFileBindsAnEmptyBuffer) {
    set_text("old text\n");
    run(":FE/new.txt/");
    EXPECT_EQ(text(), "");
    EXPECT_EQ(error_flag, 0);
    EXPECT_STREQ(file_bindings[0].output_name, "new.txt");
    EXPECT_EQ(modified[0], 0);
    EXPECT_EQ(message_line(), "Could not open input file");
    // The first save creates it.
    set_text("now\n");
    run(":FS//");
    EXPECT_EQ(read_file("new.txt"), "now\r\n");
}

// When the save the user asked for fails, the text is not thrown away.
TEST_F(LoadSaveTest, EditKeepsTheBufferWhenTheOfferedSaveFails) {
    write_file("plain", "");
    write_file("next.txt", "next\r\n");
    set_text("precious\n");
    file_bindings[0].output_name = "plain/f.txt";
    modified[0] = 1;
    fake.input = "Y";
    run(":FE/next.txt/");
    EXPECT_EQ(text(), "precious\n");
    EXPECT_EQ(modified[0], 1);
    EXPECT_STREQ(file_bindings[0].output_name, "plain/f.txt");

    // Nowhere to save at all.
    file_bindings[0].output_name = nullptr;
    fake.input = "y";
    error_flag = 0;
    run(":FE/next.txt/");
    EXPECT_EQ(text(), "precious\n");
    EXPECT_EQ(message_line(), "No output file");
}

TEST_F(LoadSaveTest, ZapAsksAndUnbinds) {
    write_file("z.txt", "zz\r\n");
    edit("z.txt");
    ASSERT_TRUE(file_exists("z.JOU"));
    modified[0] = 1;
    tracked_positions[0][3] = 2;
    fake.input = "n";
    run(":Z");
    EXPECT_EQ(text(), "zz\n");
    EXPECT_STREQ(file_bindings[0].output_name, "z.txt");
    EXPECT_TRUE(fake.output.find("Unsaved changes to this buffer. Are you sure? <Y/N>: ") != std::string::npos);

    fake.input = "y";
    run(":Z");
    EXPECT_EQ(text(), "");
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(tracked_positions[0][3], 0);
    EXPECT_EQ(file_bindings[0].input_name, nullptr);
    EXPECT_EQ(file_bindings[0].output_name, nullptr);
    EXPECT_EQ(modified[0], 0);
    EXPECT_EQ(journals[0].journal_fd, -1);
    EXPECT_FALSE(file_exists("z.JOU"));
    EXPECT_EQ(read_file("z.txt"), "zz\r\n");
}

TEST_F(LoadSaveTest, FileCommandsDoNothingWhileSkipping) {
    write_file("a.txt", "a\r\n");
    set_text("keep\n");
    run(":OE/stop/:FG/a.txt/:FS/b.txt/:FE/a.txt/");
    EXPECT_EQ(text(), "keep\n");
    EXPECT_FALSE(file_exists("b.txt"));
    EXPECT_EQ(file_bindings[0].output_name, nullptr);
}

}  // namespace
