// Windows performance counter: QueryPerformanceCounter and its frequency.
#include "platform/clock.h"

#include <windows.h>

namespace {

// Hands out raw performance-counter ticks, which mean seconds only once a difference is divided by
// frequency(); Windows fixes that rate at boot, so it stays valid between calls.
struct QueryPerformanceClock final : PerformanceClock {
    int64_t counter() override {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
    int64_t frequency() override {
        LARGE_INTEGER perSecond;
        QueryPerformanceFrequency(&perSecond);
        return perSecond.QuadPart;
    }
};

QueryPerformanceClock performanceClock;

}  // namespace

PerformanceClock& systemClock() { return performanceClock; }
