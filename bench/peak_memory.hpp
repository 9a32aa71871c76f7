// The process's peak resident size, for the programs that show what a
// reading adds to it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ostrel::bench {

// VmHWM of /proc/self/status, KiB; -1 where it cannot be read.
inline long PeakResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
    return kib;
}

}  // namespace ostrel::bench
