// Reveal and erase arithmetic of program items, in single precision as the pictures are.
#include "show/reveal.h"

#include "runtime/math.h"
#include "show/show_table.h"

namespace {

// How far the lines are drawn on `elapsed` seconds into a reveal of `drawIn` seconds.
float headAfter(float drawIn, float elapsed) { return drawIn > 0.0f && drawIn > elapsed ? elapsed / drawIn : 1.0f; }

// How far they are erased with `remaining` seconds left of an erase of `drawOut` seconds.
float tailBefore(float drawOut, float remaining) {
    return drawOut > 0.0f && drawOut > remaining ? 1.0f - remaining / drawOut : 0.0f;
}

float quantise(float fraction, int32_t steps) {
    const float scaled = static_cast<float>(steps) * fraction;
    return static_cast<float>(truncToInt32(scaled)) / static_cast<float>(steps);
}

}  // namespace

RevealWindow revealAt(const ShowEntry& entry, float t) {
    const float elapsed = t - entry.start;
    RevealWindow reveal;
    if (entry.period > 0.0f) {
        const float phase = rtFmodF(elapsed, entry.period);
        const float remaining = (entry.window > 0.0f ? entry.window : entry.period) - phase;
        reveal.head = headAfter(entry.drawIn, phase);
        reveal.tail = tailBefore(entry.drawOut, remaining);
        if (reveal.tail > 1.0f) reveal.tail = 1.0f;
    } else {
        const float remaining = entry.end - t;
        reveal.head = headAfter(entry.drawIn, elapsed);
        reveal.tail = tailBefore(entry.drawOut, remaining);
    }
    if (reveal.tail > reveal.head) reveal.tail = reveal.head;
    if (entry.steps > 0) {
        reveal.head = quantise(reveal.head, entry.steps);
        reveal.tail = quantise(reveal.tail, entry.steps);
    }
    return reveal;
}

int32_t periodSeed(const ShowEntry& entry, float t) {
    const uint32_t seed = entry.seed == 0 ? 42u : static_cast<uint32_t>(entry.seed);
    if (entry.period <= 0.0f) return static_cast<int32_t>(seed);
    // Period n adds n × 0x9E3779B1, wrapping at 32 bits.
    const int32_t n = truncToInt32((t - entry.start) / entry.period);
    return static_cast<int32_t>(seed + static_cast<uint32_t>(n) * 0x9e3779b1u);
}
