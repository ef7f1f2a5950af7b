// A critical section and its scoped guard.
#pragma once

#include "platform/threads.h"

class Lock {
  public:
    Lock() : lock_(lockCreate()) {}
    ~Lock() { lockDestroy(lock_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void enter() { lockEnter(lock_); }
    void leave() { lockLeave(lock_); }

  private:
    PlatformLock* lock_;
};

// Enters the lock when made and leaves it when it goes out of scope.
class ScopedLock {
  public:
    explicit ScopedLock(Lock& lock) : lock_(lock) { lock_.enter(); }
    ~ScopedLock() { lock_.leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

  private:
    Lock& lock_;
};
