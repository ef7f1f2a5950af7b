// The stream thread's poll loop and the played-position arithmetic.
#include "audio/audio_stream.h"

#include "platform/sound_buffer.h"
#include "platform/threads.h"

namespace {

constexpr int32_t kMinimumRegion = 1000;  // bytes; smaller regions wait for a later poll
constexpr uint32_t kPollMilliseconds = 3;

}  // namespace

AudioStream::AudioStream(FillCallback fill, void* user, int32_t sampleRate, int32_t bufferMilliseconds)
    : fill_(fill),
      user_(user),
      sampleRate_(sampleRate),
      bufferMilliseconds_(bufferMilliseconds),
      bufferBytes_(sampleRate * bufferMilliseconds * 4 / 1000) {
    thread_ = threadCreate(threadMain, this, true);
}

AudioStream::~AudioStream() { stop(); }

void AudioStream::threadMain(void* self) {
    AudioStream* stream = static_cast<AudioStream*>(self);
    SoundBuffer* buffer =
        soundBufferCreate(static_cast<uint32_t>(stream->sampleRate_), static_cast<uint32_t>(stream->bufferBytes_));
    // Published for positionMs on other threads only once it plays.
    stream->soundBuffer_.store(buffer, std::memory_order_release);
    while (!stream->stop_.load(std::memory_order_acquire)) {
        stream->poll(buffer);
        sleepMilliseconds(kPollMilliseconds);
    }
    stream->soundBuffer_.store(nullptr, std::memory_order_release);
    stream->breaks_ = soundBufferBreaks(buffer);
    soundBufferDestroy(buffer);
}

void AudioStream::poll(SoundBuffer* buffer) {
    ScopedLock fillGuard(fillLock_);
    const uint32_t cursor = soundBufferPlayCursor(buffer);
    int32_t due = static_cast<int32_t>(cursor - lastPosition_);
    if (due == 0) return;
    if (due < 0) due += bufferBytes_;
    if (due < kMinimumRegion) return;

    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    // A region that cannot be locked now stays due and is tried again at the next poll.
    if (!soundBufferLock(buffer, lastPosition_, static_cast<uint32_t>(due), &part1, &size1, &part2, &size2)) return;
    fill_(static_cast<int16_t*>(part1), static_cast<int>(size1 / 2), user_);
    if (size2 != 0) fill_(static_cast<int16_t*>(part2), static_cast<int>(size2 / 2), user_);
    soundBufferUnlock(buffer, part1, size1, part2, size2);

    ScopedLock positionGuard(positionLock_);
    lastPosition_ = cursor;
    totalBytes_ += due;
}

double AudioStream::positionMs() {
    SoundBuffer* buffer = soundBuffer_.load(std::memory_order_acquire);
    if (buffer == nullptr) return 0.0;
    uint32_t cursor;
    uint32_t last;
    double total;
    {
        // The cursor is read under the lock too: a fill recorded between reading it and
        // reading the pair would leave the cursor behind the written position, and that
        // small negative distance would count as a whole ring ahead, a second too far.
        ScopedLock guard(positionLock_);
        cursor = soundBufferPlayCursor(buffer);
        last = lastPosition_;
        total = totalBytes_;
    }
    double due = static_cast<double>(static_cast<int32_t>(cursor - last));
    if (due < 0.0) due += bufferBytes_;
    return (due + total) * 0.25 * 1000.0 / sampleRate_;
}

void AudioStream::stop() {
    if (thread_ == nullptr) return;
    stop_.store(true, std::memory_order_release);
    threadJoin(thread_);
    thread_ = nullptr;
}
