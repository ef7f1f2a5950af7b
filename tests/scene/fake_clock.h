// A performance counter stepped by hand, at 1 MHz so milliseconds are easy to write.
#pragma once

#include "platform/clock.h"

struct FakeClock final : PerformanceClock {
    int64_t now = 1000000;
    int64_t perSecond = 1000000;
    int64_t counter() override { return now; }
    int64_t frequency() override { return perSecond; }
    void advanceMicroseconds(int64_t us) { now += us; }
};
