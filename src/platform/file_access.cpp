/*
 * Splits file names by their text alone and pushes a whole block through a file descriptor.
 */
#include "platform/file_access.h"
#include <cerrno>
#include <unistd.h>

const char* last_component(const char* name) {
    const char* start = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
    return start;
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool write_all(int fd, const void* data, std::size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        // A write may take only part: with 60 of 100 bytes taken, p moves on 60 and the next turn
        // sends 40.
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}
