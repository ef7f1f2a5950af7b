// The output stream: a thread that keeps a looping one-buffer ring filled just behind its
// play cursor, through a fill callback, and reports how much has been played.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/lock.h"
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
    // Milliseconds played so far; 0 until the sound buffer exists. Called from the thread that
    // owns the stream (never during stop), while the stream thread runs.
    double positionMs();

    int32_t bufferBytes() const { return bufferBytes_; }
    int32_t bufferMilliseconds() const { return bufferMilliseconds_; }

  private:
    static void threadMain(void* self);
    // One poll: fills the region the cursor has passed once it is at least 1000 bytes.
    void poll(SoundBuffer* buffer);

    FillCallback fill_;
    void* user_;
    int32_t sampleRate_;
    int32_t bufferMilliseconds_;
    int32_t bufferBytes_;
    PlatformThread* thread_ = nullptr;
    Lock fillLock_;      // held by the stream thread for each poll
    Lock positionLock_;  // guards lastPosition_ and totalBytes_, and positionMs reads the cursor under it
    std::atomic<bool> stop_{false};
    uint32_t lastPosition_ = 0;  // ring offset up to which the stream has written
    double totalBytes_ = 0.0;    // bytes written since playback began
    std::atomic<SoundBuffer*> soundBuffer_{nullptr};
    SoundBreaks breaks_{};  // written by the stream thread as it ends
};
