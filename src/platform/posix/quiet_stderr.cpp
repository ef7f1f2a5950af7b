// Muting stderr by pointing descriptor 2 elsewhere for a while.
#include "platform/posix/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Descriptor 2 is duplicated before /dev/null replaces it; that copy is what the restore puts back
// and closes.
int muteStderr() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (null >= 0) close(null);
        return -1;
    }
    close(null);
    return saved;
}

void restoreStderr(int saved) {
    if (saved < 0) return;
    // Anything still buffered must leave while descriptor 2 is still muted.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}
