// The stream thread's poll loop and the song's heard time.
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
    // Published for songSeconds on other threads only once it plays.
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
    const uint64_t heard = soundBufferHeard(buffer);
    const uint64_t ring = static_cast<uint64_t>(bufferBytes_);
    uint64_t due = heard - written_;
    if (due >= ring) {
        const uint64_t rings = due - due % ring;
        passedOver_.fetch_add(rings, std::memory_order_release);
        written_ += rings;
        due -= rings;
    }
    if (due < kMinimumRegion) return;

    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    // A region that cannot be locked now stays due and is tried again at the next poll.
    if (!soundBufferLock(buffer, written_, static_cast<uint32_t>(due), &part1, &size1, &part2, &size2)) return;
    fill_(static_cast<int16_t*>(part1), static_cast<int>(size1 / 2), user_);
    if (size2 != 0) fill_(static_cast<int16_t*>(part2), static_cast<int>(size2 / 2), user_);
    soundBufferUnlock(buffer, part1, size1, part2, size2);
    written_ = heard;
}

double AudioStream::songSeconds() {
    SoundBuffer* buffer = soundBuffer_.load(std::memory_order_acquire);
    if (buffer == nullptr) return 0.0;
    // Passed-over rings first: those counted are all heard by the time the position is read.
    const uint64_t passedOver = passedOver_.load(std::memory_order_acquire);
    const double heardMs = static_cast<double>(soundBufferHeard(buffer) - passedOver) * 0.25 * 1000.0 / sampleRate_;
    const double seconds = (heardMs - bufferMilliseconds_) / 1000.0;
    return seconds < 0.0 ? 0.0 : seconds;
}

void AudioStream::stop() {
    if (thread_ == nullptr) return;
    stop_.store(true, std::memory_order_release);
    threadJoin(thread_);
    thread_ = nullptr;
}
