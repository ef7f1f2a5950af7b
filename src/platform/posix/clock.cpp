// POSIX performance counter: the monotonic clock in nanoseconds.
#include "platform/clock.h"

#include <time.h>

namespace {

// Joins seconds and nanoseconds into one 64-bit count, so 2 s and 5 ns read as 2000000005; a
// difference divided by frequency() gives seconds.
struct MonotonicClock final : PerformanceClock {
    int64_t counter() override {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    int64_t frequency() override { return 1000000000; }
};

}  // namespace

PerformanceClock& systemClock() {
    static MonotonicClock clock;
    return clock;
}
