// What a tool leaves behind when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends it: nothing.
// Temporary files are removed and a child process is killed from the signal handler, which
// then lets the signal end the process as it would have. A signal ignored when the tool started stays ignored.
#pragma once

#include <sys/types.h>

namespace file_io {

// Watches `path` until unwatched; returns its slot, or -1 when every slot is taken (the path
// is then not removed on a signal, which the caller reports).
int watchTemporary(const char* path);
void unwatchTemporary(int slot);

// The child to kill and wait for before the temporary files are removed, so that it cannot
// write one of them again; 0 for none.
void watchChild(pid_t child);

}  // namespace file_io
