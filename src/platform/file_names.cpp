/*
 * Splits file names by their text alone, without consulting the disk.
 */
#include "platform/file_names.h"

const char* last_component(const char* name) {
    const char* start = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
    return start;
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the cut at 0 would leave an empty string.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
