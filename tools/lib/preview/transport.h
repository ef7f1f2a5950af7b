// The preview's transport over the timer clock: pause, seek by bars and sections, go home, and
// loop the current 16 s section. Seeks clamp to the show and take effect at once, paused or not.
#pragma once

#include "scene/timer_root.h"

namespace preview {

constexpr float kBarSeconds = 2.0f;       // 4 beats at 120 per minute
constexpr float kSectionSeconds = 16.0f;  // 8 bars

enum class TransportKey { TogglePause, BarBack, BarForward, SectionBack, SectionForward, Home, Loop };

struct Transport {
    TimerRoot* root;
    float endTime;  // the show's end: seeks stop there and playing pauses there
    bool looping = false;
    float loopStart = 0.0f;  // the looped section's start while looping

    void press(TransportKey key);
    // Moves the clock to `t` seconds (clamped to the show); a loop follows to t's section.
    void seekTo(float t);
    // After each tick: wraps a loop back to its start and pauses at the end of the show.
    void afterTick();
};

}  // namespace preview
