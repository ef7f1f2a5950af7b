// The preview's music: the song played from wherever the picture is, stopped while it is
// paused. A seek renders the song from its start to the new time, faster than real time,
// then plays on from there.
#pragma once

#include <cstdint>

class AudioStream;
class Song;

namespace preview {

// What the music does after a frame whose clock reads `time`.
enum class MusicStep { Keep, Start, Stop };

// Playing music follows the clock until it pauses or jumps (a seek, a loop's wrap); stopped
// music starts again once the clock runs. `lastTime` is the time of the frame before.
MusicStep musicStep(bool musicPlaying, bool clockPaused, float lastTime, float time);

// The song frame to start from so that what is heard lines up with show time `time`: the
// stream's buffer delays the first sound by its length, so the song starts that much later.
int64_t startFrame(double time, int32_t sampleRate, int32_t bufferMilliseconds);

class PreviewMusic {
  public:
    PreviewMusic() = default;
    ~PreviewMusic();
    PreviewMusic(const PreviewMusic&) = delete;
    PreviewMusic& operator=(const PreviewMusic&) = delete;

    // Called after every frame with the clock's state; true when it has just started the song
    // from `time`, which takes a while (the caller's clock should be put back to `time`).
    bool follow(bool clockPaused, float time);
    bool playing() const { return stream_ != nullptr; }

  private:
    void start(float time);
    void stop();
    static void fill(int16_t* samples, int count, void* self);

    Song* song_ = nullptr;
    AudioStream* stream_ = nullptr;
    float lastTime_ = 0.0f;
};

}  // namespace preview
