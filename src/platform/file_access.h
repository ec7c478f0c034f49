// File names as the editor takes them apart, and writes that go through
// whole.
#pragma once
#include <cstddef>
#include <string>

// The last component of a name starts after its last "/", "\" or ":".
const char* last_component(const char* name);
// The directory a name is in: "." for a bare name, "/" for one at the root.
std::string directory_of(const std::string& path);
// Writes all n bytes, again after an interrupted call; false on a failure.
bool write_all(int fd, const void* data, std::size_t n);
