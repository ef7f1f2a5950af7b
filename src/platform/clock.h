// The high-resolution performance counter, behind an interface so tests can step time by hand.
#pragma once

#include <cstdint>

struct PerformanceClock {
    virtual ~PerformanceClock() = default;
    virtual int64_t counter() = 0;    // current count
    virtual int64_t frequency() = 0;  // counts per second
};

// The backend's counter (monotonic, process-wide).
PerformanceClock& systemClock();
