/*
 * Builds journal byte strings and takes them apart again. The layout is a magic line, the name's
 * length in eight bytes, the name, a hash and a size of eight bytes each, then keys mixed with
 * records. The parsing functions first ask header_length where the header ends, and treat a result
 * of 0 as no journal.
 */
#include "support/journal_files.h"
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include "files/journal.h"

namespace {

const std::string MAGIC = "LUMO JOURNAL 1\n";

// Lowest byte first, whatever the host's byte order: 258 is written as 02 01 and six zeros.
void put_u64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint64_t get_u64(const std::string& s, std::size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// realpath fails for a file that does not exist yet, so the directory alone is then resolved and
// the last component put back: "new.txt" becomes the current directory plus "/new.txt".
std::string absolute(const std::string& path) {
    if (char* r = ::realpath(path.c_str(), nullptr)) {
        std::string s = r;
        std::free(r);
        return s;
    }
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    char* r = ::realpath(dir.c_str(), nullptr);
    std::string s = r ? r : dir;
    std::free(r);
    return s + "/" + last;
}

// The length of the header, or 0 when there is none.
std::size_t header_length(const std::string& j) {
    if (j.compare(0, MAGIC.size(), MAGIC) != 0 || j.size() < MAGIC.size() + 8) return 0;
    std::size_t n = get_u64(j, MAGIC.size());
    // The 16 covers hash and size: with the 15-byte magic line, a 5-byte name ends the header at
    // 15 + 8 + 5 + 16 = 44.
    std::size_t end = MAGIC.size() + 8 + n + 16;
    return end <= j.size() ? end : 0;
}

}  // namespace

std::string journal_for(const std::string& path, const std::string& keys) {
    uint64_t hash, size;
    hash_file(path.c_str(), hash, size);
    std::string name = absolute(path);
    std::string j = MAGIC;
    put_u64(j, name.size());
    j += name;
    put_u64(j, hash);
    put_u64(j, size);
    return j + keys;
}

std::string journal_keys(const std::string& journal) {
    std::size_t n = header_length(journal);
    return n ? journal.substr(n) : "";
}

std::string journal_file_name(const std::string& journal) {
    if (!header_length(journal)) return "";
    return journal.substr(MAGIC.size() + 8, get_u64(journal, MAGIC.size()));
}

namespace {

// Calls on_key for every key byte and on_record for every record.
template <class K, class R>
void walk(const std::string& journal, K on_key, R on_record) {
    std::size_t at = header_length(journal);
    if (!at) return;
    while (at < journal.size()) {
        if (journal[at] != '\0') {
            on_key(journal[at++]);
            continue;
        }
        // A zero byte opens a record: one kind byte and an eight-byte number follow, ten bytes in
        // all. One cut short ends the walk uncounted.
        if (at + 10 > journal.size()) return;
        char kind = journal[at + 1];
        uint64_t v = get_u64(journal, at + 2);
        on_record(kind);
        at += 10;
        // Only for kind 'S' is the number the length of further data, which must be skipped or it
        // would be taken for keys.
        if (kind == 'S') at += v;
    }
}

}  // namespace

std::string journal_typed(const std::string& journal) {
    std::string keys;
    walk(journal, [&](char c) { keys += c; }, [](char) {});
    return keys;
}

int journal_records(const std::string& journal, char kind) {
    int n = 0;
    walk(journal, [](char) {}, [&](char k) { n += k == kind; });
    return n;
}
