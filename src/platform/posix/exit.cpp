// POSIX process exit: flush what was printed, then end at once without running destructors,
// as live threads and GL objects are left to the system.
#include <unistd.h>

#include <cstdio>

#include "platform/process.h"

void exitProcess(int code) {
    std::fflush(nullptr);
    _exit(code);
}
