// Timer clock: counts counter ticks while running and reports whole milliseconds.
#include "scene/timer_root.h"

void TimerRoot::resume() {
    lastCounter = clock->counter();
    paused = 0;
}

void TimerRoot::start(float t) {
    paused = 0;
    frequency = clock->frequency();
    time = t;
    // Multiplying before dividing keeps the fraction: 1.5 s at 10,000,000 counts per second is
    // 1500 * 10,000,000 / 1000 = 15,000,000 counts.
    elapsedTicks = static_cast<int64_t>(t * 1000.0f) * frequency / 1000;
    lastCounter = clock->counter();
    Group::init();
}

void TimerRoot::tick() {
    nowCounter = clock->counter();
    if (!paused) {
        elapsedTicks += nowCounter - lastCounter;
        // The division drops the part millisecond, but elapsedTicks keeps it, so no error builds
        // up over the ticks.
        time = static_cast<float>(elapsedTicks * 1000 / frequency) / 1000.0f;
    }
    // Moved on while paused too, so a paused stretch is not counted once the clock runs again.
    lastCounter = nowCounter;
    update(time);
}

void TimerRoot::seekSamples(int32_t n) {
    elapsedTicks = static_cast<int64_t>(n) * frequency / sampleRate;
    lastCounter = clock->counter();
}

bool TimerRoot::togglePause() {
    paused = paused ? 0 : 1;
    return paused != 0;
}

void TimerRoot::advance(float dt) { time += dt; }
