// POSIX threads, auto-reset events (a flag, mutex and condition) and recursive critical sections.
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>

struct PlatformThread {
    pthread_t handle;
    ThreadEntry entry;
    void* argument;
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

void* threadTrampoline(void* raw) {
    PlatformThread* thread = static_cast<PlatformThread*>(raw);
    thread->entry(thread->argument);
    return nullptr;
}

}  // namespace

// Quirk: the priority request is ignored. SCHED_OTHER has a single static priority, and a
// lower nice value or a real-time policy needs privileges an ordinary user lacks.
PlatformThread* threadCreate(ThreadEntry entry, void* argument, bool) {
    PlatformThread* thread = new PlatformThread{};
    thread->entry = entry;
    thread->argument = argument;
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

void sleepMilliseconds(uint32_t milliseconds) {
    timespec duration;
    duration.tv_sec = milliseconds / 1000;
    duration.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
    while (nanosleep(&duration, &duration) != 0) {
    }
}
