// The signal handler touches only fixed buffers and async-signal-safe calls.
#include "file_io/cleanup.h"

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace file_io {

namespace {

constexpr int kSlots = 4;

struct Slot {
    char path[PATH_MAX];
    std::atomic<bool> used{false};
};

Slot slots[kSlots];
std::atomic<pid_t> watchedChild{0};
std::atomic<bool> installed{false};

void onSignal(int signal) {
    const pid_t child = watchedChild.load();
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    for (Slot& slot : slots)
        if (slot.used.load()) unlink(slot.path);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

// Interrupt, terminate, a closed terminal and quit: every signal that ends a tool by default
// and can be caught.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void install() {
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : kEndingSignals) {
        // A signal the tool was started ignoring (a background job's SIGINT) stays ignored.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

int watchTemporary(const char* path) {
    if (std::strlen(path) >= PATH_MAX) return -1;
    install();
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        if (slot.used.load()) continue;
        std::strcpy(slot.path, path);
        slot.used.store(true);
        return i;
    }
    return -1;
}

void unwatchTemporary(int slot) {
    if (slot >= 0 && slot < kSlots) slots[slot].used.store(false);
}

void watchChild(pid_t child) {
    install();
    watchedChild.store(child);
}

}  // namespace file_io
