// POSIX threads, auto-reset events (a flag, mutex and condition) and recursive critical sections.
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

struct PlatformThread {
    pthread_t handle;
    ThreadEntry entry;
    void* argument;
    bool raise;
};

struct PlatformEvent {
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    std::atomic<bool> signalled;
};

struct PlatformLock {
    pthread_mutex_t mutex;
};

namespace {

constexpr long kWatchNanoseconds = 100000;

#if defined(__EMSCRIPTEN__)
// The browser build starts no threads (its page renders the song in a worker of its own), so it
// has none to raise.
void raisePriority() {}
#else
// Low among real-time priorities: above every ordinary process, below the system's own
// real-time threads and the sound server's.
constexpr int kRealtimePriority = 5;
// As far as a sound server raises itself with nice values alone.
constexpr int kHighestNice = -11;

// Raises the calling thread as far as the process is allowed to, the way a desktop session
// lets its sound programs rise without being root: round-robin real time where RLIMIT_RTPRIO
// (or the privilege) allows it, else the lowest nice value RLIMIT_NICE allows down to -11.
// Where nothing is granted the thread stays at normal priority, quietly.
void raisePriority() {
    rlimit limit{};
    int realtime = kRealtimePriority;
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0 &&
        limit.rlim_cur < static_cast<rlim_t>(realtime))
        realtime = static_cast<int>(limit.rlim_cur);
    sched_param parameter{};
    parameter.sched_priority = realtime;
    // Children must not inherit it: a process the show starts runs at normal priority.
    if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &parameter) == 0) return;
    int nice = kHighestNice;
    // RLIMIT_NICE counts from 1 (nice 19) to 40 (nice -20).
    if (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        20 - static_cast<int>(limit.rlim_cur) > nice)
        nice = 20 - static_cast<int>(limit.rlim_cur);
    const id_t self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, self);
    if (errno == 0 && nice < current) setpriority(PRIO_PROCESS, self, nice);
}
#endif

void* threadTrampoline(void* raw) {
    PlatformThread* thread = static_cast<PlatformThread*>(raw);
    if (thread->raise) raisePriority();
    thread->entry(thread->argument);
    return nullptr;
}

}  // namespace

PlatformThread* threadCreate(ThreadEntry entry, void* argument, bool highestPriority) {
    PlatformThread* thread = new PlatformThread{};
    thread->entry = entry;
    thread->argument = argument;
    thread->raise = highestPriority;
    pthread_create(&thread->handle, nullptr, threadTrampoline, thread);
    return thread;
}

void threadJoin(PlatformThread* thread) {
    pthread_join(thread->handle, nullptr);
    delete thread;
}

PlatformEvent* eventCreate() {
    PlatformEvent* event = new PlatformEvent{};
    pthread_mutex_init(&event->mutex, nullptr);
    pthread_cond_init(&event->condition, nullptr);
    event->signalled = false;
    return event;
}

void eventSignal(PlatformEvent* event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = true;
    pthread_cond_signal(&event->condition);
    pthread_mutex_unlock(&event->mutex);
}

// Quirk: a render worker waits once per 100-frame chunk, some 20 us of work apart; going
// to sleep in the kernel each time cost more than the chunk and made the pool of three
// slower than one thread. So a wait first watches the flag for 100 us, then sleeps. The
// watch yields the processor between looks: the scheduler often wakes a thread on the core
// of the thread that woke it, and a watcher that kept that core kept its own signaller
// from running until the watch ran out (every chunk of the pool then took the whole watch
// twice over). It reads the flag and takes it only once it is seen set.
void eventWait(PlatformEvent* event) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int i = 1;; ++i) {
        if (event->signalled.load(std::memory_order_relaxed) &&
            event->signalled.exchange(false, std::memory_order_acquire))
            return;
        if (i % 64 != 0) continue;
        sched_yield();
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsedNanoseconds = (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec);
        if (elapsedNanoseconds >= kWatchNanoseconds) break;
    }
    pthread_mutex_lock(&event->mutex);
    while (!event->signalled.exchange(false)) pthread_cond_wait(&event->condition, &event->mutex);
    pthread_mutex_unlock(&event->mutex);
}

void eventDestroy(PlatformEvent* event) {
    pthread_cond_destroy(&event->condition);
    pthread_mutex_destroy(&event->mutex);
    delete event;
}

PlatformLock* lockCreate() {
    PlatformLock* lock = new PlatformLock{};
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&lock->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return lock;
}

void lockEnter(PlatformLock* lock) { pthread_mutex_lock(&lock->mutex); }

void lockLeave(PlatformLock* lock) { pthread_mutex_unlock(&lock->mutex); }

void lockDestroy(PlatformLock* lock) {
    pthread_mutex_destroy(&lock->mutex);
    delete lock;
}

void threadYield() { sched_yield(); }

void sleepMilliseconds(uint32_t milliseconds) {
    timespec duration;
    duration.tv_sec = milliseconds / 1000;
    duration.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
    while (nanosleep(&duration, &duration) != 0) {
    }
}
