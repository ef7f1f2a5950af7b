// Windows threads (CreateThread, optionally at THREAD_PRIORITY_HIGHEST), auto-reset events
// and critical sections, which are re-entrant by nature.
#include "platform/threads.h"

#include <windows.h>

#include "runtime/heap.h"

// One heap block serves both sides: the creator fills it, the new thread reads its entry and
// argument from it, and threadJoin frees it, so each thread is joined exactly once.
struct PlatformThread {
    HANDLE handle;
    ThreadEntry entry;
    void* argument;
};

struct PlatformEvent {
    HANDLE handle;
};

struct PlatformLock {
    CRITICAL_SECTION section;
};

namespace {

DWORD WINAPI threadTrampoline(LPVOID raw) {
    PlatformThread* thread = static_cast<PlatformThread*>(raw);
    thread->entry(thread->argument);
    return 0;
}

}  // namespace

PlatformThread* threadCreate(ThreadEntry entry, void* argument, bool highestPriority) {
    PlatformThread* thread = static_cast<PlatformThread*>(rtAlloc(sizeof(PlatformThread)));
    thread->entry = entry;
    thread->argument = argument;
    // Started suspended so the entry runs at the asked priority from its first instruction.
    thread->handle = CreateThread(nullptr, 0, threadTrampoline, thread, CREATE_SUSPENDED, nullptr);
    if (highestPriority) SetThreadPriority(thread->handle, THREAD_PRIORITY_HIGHEST);
    ResumeThread(thread->handle);
    return thread;
}

// Waits for the entry to return before freeing, since the trampoline reads this block; a thread
// joining itself would wait forever.
void threadJoin(PlatformThread* thread) {
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    rtFree(thread);
}

PlatformEvent* eventCreate() {
    PlatformEvent* event = static_cast<PlatformEvent*>(rtAlloc(sizeof(PlatformEvent)));
    // Auto-reset and initially unsignalled: a signal sent before the wait is kept, but signals do
    // not add up, so two in a row with no waiter release one wait.
    event->handle = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return event;
}

void eventSignal(PlatformEvent* event) { SetEvent(event->handle); }

void eventWait(PlatformEvent* event) { WaitForSingleObject(event->handle, INFINITE); }

void eventDestroy(PlatformEvent* event) {
    CloseHandle(event->handle);
    rtFree(event);
}

// The section stays at its heap address for life, as Windows forbids moving or copying an
// initialised one.
PlatformLock* lockCreate() {
    PlatformLock* lock = static_cast<PlatformLock*>(rtAlloc(sizeof(PlatformLock)));
    InitializeCriticalSection(&lock->section);
    return lock;
}

void lockEnter(PlatformLock* lock) { EnterCriticalSection(&lock->section); }

void lockLeave(PlatformLock* lock) { LeaveCriticalSection(&lock->section); }

// No thread may still hold the lock or be waiting for it here.
void lockDestroy(PlatformLock* lock) {
    DeleteCriticalSection(&lock->section);
    rtFree(lock);
}

void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

// Yields only to a thread ready on the current processor; otherwise returns at once.
void threadYield() { SwitchToThread(); }
