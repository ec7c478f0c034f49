// The parts of a file name the editor works with.
#pragma once
#include <string>

// The last component of a name starts after its last "/", "\" or ":".
const char* last_component(const char* name);
// The directory a name is in: "." for a bare name, "/" for one at the root.
std::string directory_of(const std::string& path);
