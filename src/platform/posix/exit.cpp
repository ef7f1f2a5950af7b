// POSIX process services: a line on stderr, and exit: flush what was printed, then end at
// once without running destructors, as live threads and GL objects are left to the system.
#include <unistd.h>

#include <cstdio>

#include "platform/process.h"

void writeErrorLine(const char* text) { std::fprintf(stderr, "%s\n", text); }

void exitProcess(int code) {
    std::fflush(nullptr);
    _exit(code);
}
