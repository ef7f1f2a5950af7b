// Length changes of the delay line.
#include "synth/delay_line.h"

#include "runtime/heap.h"
#include "synth/rate_and_tempo.h"

namespace {

// The longest settings, 16 steps and 200 ms, need about 10.6 million frames at 1 beat per
// minute and 44,100 Hz. At that tempo they reach this cap from about 69.85 kHz up; a tempo
// of 0 (an infinite sixteenth) reaches it at any rate.
constexpr int32_t kMaxFrames = 1 << 24;

}  // namespace

void DelayLine::setLength(float milliseconds) {
    const double frames = static_cast<double>(milliseconds) * SampleRate * 0.001;
    int32_t n = 1;
    if (frames >= kMaxFrames) {
        n = kMaxFrames;
    } else if (frames >= 1.0) {
        n = static_cast<int32_t>(frames);
    }
    if (n == length && buffer != nullptr) return;
    float* fresh = static_cast<float*>(rtAlloc(static_cast<uint64_t>(n) * sizeof(float)));
    for (int32_t i = 0; i < n; ++i) fresh[i] = 0.0f;
    rtFree(buffer);
    buffer = fresh;
    length = n;
    position = 0;
}

void DelayLine::free() {
    rtFree(buffer);
    buffer = nullptr;
    length = 0;
    position = 0;
}
