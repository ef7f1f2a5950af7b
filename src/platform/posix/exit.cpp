// POSIX process services: a line on stderr, and exit: flush what was printed, then end at
// once without running destructors, as live threads and GL objects are left to the system.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/process.h"

void writeErrorLine(const char* text) { std::fprintf(stderr, "%s\n", text); }

void exitProcess(int code) {
    std::fflush(nullptr);
    _exit(code);
}

namespace {

volatile sig_atomic_t stopExitCode = 0;
pid_t forkingParent = 0;

// Only _exit is safe in a handler; what was printed before the box is flushed already.
void exitAtOnce(int) { _exit(stopExitCode); }

// SDL shows its X11 box from a child process, which would stay on screen if the parent ended
// alone: the child ends when the thread that forked it does, or at once if that has ended.
void noteParent() { forkingParent = getpid(); }

void endWithParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != forkingParent) _exit(stopExitCode);
}

}  // namespace

void exitOnStopRequest(int code) {
    std::fflush(nullptr);
    stopExitCode = code;
    static const bool forkWatched = pthread_atfork(noteParent, nullptr, endWithParent) == 0;
    (void)forkWatched;
    struct sigaction action {};
    action.sa_handler = exitAtOnce;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
