// Threads, auto-reset events, critical sections and sleep for the audio engine.
#pragma once

#include <cstdint>

struct PlatformThread;
struct PlatformEvent;
struct PlatformLock;

using ThreadEntry = void (*)(void* argument);

// Starts at once; `highestPriority` asks for the highest priority the system grants without
// asking the user: THREAD_PRIORITY_HIGHEST on Windows; on POSIX real time or a lower nice
// value as far as the process's limits allow, else nothing.
PlatformThread* threadCreate(ThreadEntry entry, void* argument, bool highestPriority);
// Waits without time-out for the thread to end, then releases its handle.
void threadJoin(PlatformThread* thread);

// Auto-reset: one wait consumes one signal. Created non-signalled.
PlatformEvent* eventCreate();
void eventSignal(PlatformEvent* event);
void eventWait(PlatformEvent* event);  // no time-out
void eventDestroy(PlatformEvent* event);

// Re-entrant critical section.
PlatformLock* lockCreate();
void lockEnter(PlatformLock* lock);
void lockLeave(PlatformLock* lock);
void lockDestroy(PlatformLock* lock);

void sleepMilliseconds(uint32_t milliseconds);
// Lets another ready thread run on this processor, if one waits.
void threadYield();
