#pragma once

#include <cstdio>
#include <cstring>

// Prints the process's peak and current resident memory (VmHWM, VmRSS from /proc/self/status)
// as "VmHWM: <kB> kB" lines on standard output.
inline void print_peak_memory() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        std::printf("VmHWM: unknown\n");
        return;
    }
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0 || std::strncmp(line, "VmRSS:", 6) == 0) {
            std::fputs(line, stdout);
        }
    }
    std::fclose(status);
}
