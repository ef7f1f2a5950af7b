// The preview music's decisions, apart from the stream, so that they test without a sound device.
#include <cmath>

#include "preview/preview_music.h"

namespace preview {

namespace {

// A frame that moves the clock by more than this (or back) is a jump, not playing on.
constexpr float kJumpSeconds = 0.5f;

}  // namespace

MusicStep musicStep(bool musicPlaying, bool clockPaused, float lastTime, float time) {
    if (clockPaused) return musicPlaying ? MusicStep::Stop : MusicStep::Keep;
    if (!musicPlaying) return MusicStep::Start;
    const bool jumped = time < lastTime || time - lastTime > kJumpSeconds;
    return jumped ? MusicStep::Start : MusicStep::Keep;
}

int64_t startFrame(double time, int32_t sampleRate, int32_t bufferMilliseconds) {
    return static_cast<int64_t>(std::llround((time + bufferMilliseconds / 1000.0) * sampleRate));
}

}  // namespace preview
