/*
 * Gives each end-to-end test its own directory tree, points the driver's options into it and
 * deletes it afterwards. The file helpers work on whole files as raw bytes.
 */
#include "support/session_files.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

// A file that cannot be opened reads as "", just like an empty one; path_exists tells them apart.
std::string read_file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void write_file_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

bool path_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        closedir(d);
    }
    return names;
}

void PtySessionTest::SetUp() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/lumo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    work = root + "/work";
    lumo = root + "/lumo/";
    tmp = root + "/tmp";
    for (const std::string& d : {work, lumo, tmp}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
}

void PtySessionTest::TearDown() {
    std::string cmd = "rm -rf '" + root + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << root;
}

PtyOptions PtySessionTest::options(const std::string& file) const {
    // An empty name becomes no argument at all, not an empty one.
    return options_with(file.empty() ? std::vector<std::string>{} : std::vector<std::string>{file});
}

PtyOptions PtySessionTest::options_with(std::vector<std::string> args) const {
    PtyOptions o;
    o.args = std::move(args);
    o.work_dir = work;
    o.lumo = lumo;
    o.tmp_dir = tmp;
    return o;
}
