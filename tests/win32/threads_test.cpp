// The kernel pieces of the Windows backend: the performance counter, threads with their
// priority, auto-reset events and re-entrant critical sections.
#include "platform/threads.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "platform/clock.h"

namespace {

TEST(Win32Clock, CountsForwardAtItsFrequency) {
    PerformanceClock& clock = systemClock();
    const int64_t frequency = clock.frequency();
    ASSERT_GT(frequency, 0);
    const int64_t before = clock.counter();
    Sleep(50);
    const int64_t after = clock.counter();
    // At least the time slept has passed (a lower bound only: a busy machine may sleep longer).
    EXPECT_GE((after - before) * 1000 / frequency, 45);
}

struct PriorityProbe {
    std::atomic<int> priority{-100};
};

void readPriority(void* raw) { static_cast<PriorityProbe*>(raw)->priority = GetThreadPriority(GetCurrentThread()); }

TEST(Win32Threads, RunAtTheAskedPriorityAndJoin) {
    const struct {
        bool highest;
        int expected;
    } cases[] = {{true, THREAD_PRIORITY_HIGHEST}, {false, THREAD_PRIORITY_NORMAL}};
    for (const auto& c : cases) {
        PriorityProbe probe;
        threadJoin(threadCreate(readPriority, &probe, c.highest));
        EXPECT_EQ(probe.priority.load(), c.expected) << "highest " << c.highest;
    }
}

struct PingPong {
    PlatformEvent* ping;
    PlatformEvent* pong;
    int rounds;
    std::atomic<int> answered{0};
};

void answer(void* raw) {
    PingPong* game = static_cast<PingPong*>(raw);
    for (int i = 0; i < game->rounds; ++i) {
        eventWait(game->ping);
        ++game->answered;
        eventSignal(game->pong);
    }
}

TEST(Win32Events, OneWaitConsumesOneSignal) {
    PingPong game{eventCreate(), eventCreate(), 500};
    PlatformThread* thread = threadCreate(answer, &game, false);
    for (int i = 0; i < game.rounds; ++i) {
        eventSignal(game.ping);
        eventWait(game.pong);
        // Auto-reset: the answer to this round came, and no earlier signal let one through early.
        ASSERT_EQ(game.answered.load(), i + 1);
    }
    threadJoin(thread);
    eventDestroy(game.ping);
    eventDestroy(game.pong);
}

struct Waiter {
    PlatformEvent* event;
    std::atomic<bool> woke{false};
};

void waitOnce(void* raw) {
    Waiter* waiter = static_cast<Waiter*>(raw);
    eventWait(waiter->event);
    waiter->woke = true;
}

TEST(Win32Events, SignalsBeforeAWaitDoNotAddUp) {
    Waiter waiter{eventCreate()};
    eventSignal(waiter.event);
    eventSignal(waiter.event);
    eventWait(waiter.event);
    // The second signal found the event already set: a second waiter stays blocked.
    PlatformThread* thread = threadCreate(waitOnce, &waiter, false);
    Sleep(100);
    EXPECT_FALSE(waiter.woke.load());
    eventSignal(waiter.event);
    threadJoin(thread);
    EXPECT_TRUE(waiter.woke.load());
    eventDestroy(waiter.event);
}

struct Counter {
    PlatformLock* lock;
    long value = 0;
};

void addMany(void* raw) {
    Counter* counter = static_cast<Counter*>(raw);
    for (int i = 0; i < 20000; ++i) {
        lockEnter(counter->lock);
        lockEnter(counter->lock);  // re-entrant: the holder may enter again
        const long seen = counter->value;
        counter->value = seen + 1;
        lockLeave(counter->lock);
        lockLeave(counter->lock);
    }
}

TEST(Win32Locks, ExcludeOtherThreadsAndLetTheHolderReenter) {
    Counter counter{lockCreate()};
    PlatformThread* threads[4];
    for (PlatformThread*& thread : threads) thread = threadCreate(addMany, &counter, true);
    for (PlatformThread* thread : threads) threadJoin(thread);
    EXPECT_EQ(counter.value, 4 * 20000);
    lockDestroy(counter.lock);
}

}  // namespace
