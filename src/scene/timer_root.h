// The root clock of the silent show: the performance counter in whole milliseconds.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "scene/group.h"

struct TimerRoot : Group {
    float time = 0.0f;         // seconds, as handed to the children
    int64_t frequency = 0;     // counter counts per second, read at start
    int64_t elapsedTicks = 0;  // counts that have elapsed on the show clock while it ran
    int64_t lastCounter = 0;   // counter value at the previous reading
    uint8_t paused = 1;        // time stands still until start
    int64_t nowCounter = 0;    // the counter value read by the current tick
    int32_t sampleRate;        // samples per second of a seekSamples position: the song's
    PerformanceClock* clock;   // the counter read; tests pass a stepped one

    explicit TimerRoot(int32_t songSampleRate, PerformanceClock* counterSource = &systemClock())
        : sampleRate(songSampleRate), clock(counterSource) {}

    // Restarts counting from now, unpaused.
    virtual void resume();
    // Sets the time to `t` seconds, unpauses and initialises the tree on the first start.
    virtual void start(float t);
    // Reads the clock and hands the time to the children.
    virtual void tick();
    // Moves the clock to sample `n` of the song; the next tick recomputes time.
    virtual void seekSamples(int32_t n);
    // Returns true when now paused.
    virtual bool togglePause();
    // Shifts the reported time only; a running clock recomputes it at the next tick.
    virtual void advance(float dt);
};
