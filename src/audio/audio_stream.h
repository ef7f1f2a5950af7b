// The output stream: a thread that keeps a looping one-buffer ring filled just behind what
// has been heard, through a fill callback, and reports how much of the song has been heard.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/sound_buffer.h"

struct PlatformThread;
struct SoundBuffer;

// Runs on the stream thread, the only caller: writes `count` interleaved int16 samples.
using FillCallback = void (*)(int16_t* samples, int count, void* user);

class AudioStream {
  public:
    // Starts the stream thread at once; it creates the sound buffer and starts playing.
    AudioStream(FillCallback fill, void* user, int32_t sampleRate, int32_t bufferMilliseconds);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Ends the thread (waiting for it), which stops and releases the buffer.
    void stop();
    // The sound buffer's breaks up to its release; all zero until the stream has stopped.
    SoundBreaks breaks() const { return breaks_; }
    // Seconds of the song heard so far: the ring's first pass is silence, so this is 0 until
    // it has played, and until the sound buffer exists. Called from the thread that owns the
    // stream (never during stop), while the stream thread runs.
    double songSeconds();

    int32_t bufferBytes() const { return bufferBytes_; }
    int32_t bufferMilliseconds() const { return bufferMilliseconds_; }

  private:
    static void threadMain(void* self);
    // One poll: fills the region heard since the last once it is at least 1000 bytes.
    void poll(SoundBuffer* buffer);

    FillCallback fill_;
    void* user_;
    int32_t sampleRate_;
    int32_t bufferMilliseconds_;
    int32_t bufferBytes_;
    PlatformThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    uint64_t written_ = 0;  // position up to which the stream has written; stream thread only
    // Whole rings heard while the stream was held up for that long: they played again
    // unwritten, so they are not the song's.
    std::atomic<uint64_t> passedOver_{0};
    std::atomic<SoundBuffer*> soundBuffer_{nullptr};
    SoundBreaks breaks_{};  // written by the stream thread as it ends
};
