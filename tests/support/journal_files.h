// Journals as the tests write and read them: the header the editor puts in
// front of the keys, for a file as it stands on disk.
#pragma once
#include <string>

// A journal typed for the file at path (its text as on disk now) holding
// the bytes keys.
std::string journal_for(const std::string& path, const std::string& keys);
// What follows the header of a journal's bytes ("" when it has none).
std::string journal_keys(const std::string& journal);
// The file name the header of a journal names.
std::string journal_file_name(const std::string& journal);
// The key bytes of a journal's bytes, its records left out.
std::string journal_typed(const std::string& journal);
// How many state and interrupt records the journal holds.
int journal_records(const std::string& journal, char kind);
