// SDL2 backend for the sound buffer: an audio device opened at the buffer's own rate, 16-bit
// stereo (SDL converts to whatever the device plays), whose callback plays the ring round and
// round. Without a device the silent buffer stands in and one stderr line says so; a device
// that goes away while it plays hands over to a silent buffer that goes on from what had
// been heard, with one stderr line, and the device, should it still call back, plays silence.
#include "platform/sound_buffer.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/posix/ring_region.h"
#include "platform/posix/silent_sound.h"
#include "platform/sdl/alsa_messages.h"
#include "platform/sound_break_counter.h"
#include "platform/sound_device_watch.h"

namespace {

// The sound server holds about one callback's worth. At 12 ms a busy machine that ran the
// callback late let the server play gaps of silence; 186 ms rides out such delays, and the
// play cursor takes the held sound into account.
constexpr uint16_t kCallbackFrames = 8192;

}  // namespace

struct SoundBuffer {
    SilentSound* silent;  // non-null when no device opened, or once it went away
    SDL_AudioDeviceID device;
    uint8_t* ring;
    uint32_t bytes;
    uint32_t sampleRate;
    uint32_t held;                    // bytes the device buffers beyond the last callback's
    uint32_t readOffset;              // next ring byte the callback copies; callback only
    SDL_SpinLock timing;              // guards the four below and the switch to `silent`
    uint64_t consumed;                // bytes handed to the device since it started
    uint64_t lastTicks;               // performance counter at the last callback
    SoundDeviceWatch watch;           // the callbacks once the device is heard: some drivers stop
                                      // calling back without reporting the loss
    uint64_t heard;                   // the last cursor reported, as bytes since the start
    std::atomic<uint32_t> published;  // unlocks release the ring writes to the callback
    std::atomic<bool> muted;          // gone silent: the ring is no longer the device's
    SoundBreakCounter breaks;         // stream thread only
};

namespace {

void playRing(void* user, Uint8* stream, int length) {
    SoundBuffer* buffer = static_cast<SoundBuffer*>(user);
    buffer->published.load(std::memory_order_acquire);
    uint32_t left = static_cast<uint32_t>(length);
    if (buffer->muted.load(std::memory_order_acquire)) {
        SDL_memset(stream, 0, left);
        left = 0;
    }
    while (left > 0) {
        const uint32_t run = left < buffer->bytes - buffer->readOffset ? left : buffer->bytes - buffer->readOffset;
        SDL_memcpy(stream, buffer->ring + buffer->readOffset, run);
        stream += run;
        left -= run;
        buffer->readOffset = (buffer->readOffset + run) % buffer->bytes;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    SDL_AtomicLock(&buffer->timing);
    buffer->lastTicks = now;
    buffer->consumed += static_cast<uint64_t>(length);
    // Until the device holds what it was first given it is starting: the sound server may
    // take a second after the first callback before it asks for more.
    if (buffer->consumed > 2 * static_cast<uint64_t>(buffer->held)) buffer->watch.progressed(static_cast<int64_t>(now));
    SDL_AtomicUnlock(&buffer->timing);
}

SoundBuffer* silentFallback(uint32_t sampleRate, uint32_t bytes, const char* reason) {
    std::fprintf(stderr, "vexlit: no audio output (%s); the show plays without sound\n", reason);
    SoundBuffer* buffer = new SoundBuffer{};
    buffer->silent = silentSoundCreate(sampleRate, bytes, 0);
    buffer->ring = silentSoundRing(buffer->silent);
    buffer->bytes = bytes;
    buffer->sampleRate = sampleRate;
    buffer->breaks.start(bytes);
    return buffer;
}

// Under the timing lock: has the device stopped, by SDL's word or by its silence?
bool deviceGone(SoundBuffer* buffer, uint64_t now) {
    if (SDL_GetAudioDeviceStatus(buffer->device) == SDL_AUDIO_STOPPED) return true;
    const int64_t period = static_cast<int64_t>(buffer->held / 4 * 1000 / buffer->sampleRate);
    return buffer->watch.gone(static_cast<int64_t>(now), static_cast<int64_t>(SDL_GetPerformanceFrequency()), period);
}

// Bytes the device has played (or, once it is gone, the silent buffer). Under the timing lock.
uint64_t playedLocked(SoundBuffer* buffer) {
    return buffer->silent != nullptr ? silentSoundPlayed(buffer->silent) : buffer->consumed;
}

}  // namespace

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    silenceAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silentFallback(sampleRate, bytes, SDL_GetError());
    SoundBuffer* buffer = new SoundBuffer{};
    buffer->ring = new uint8_t[bytes]();
    buffer->bytes = bytes;
    buffer->sampleRate = sampleRate;
    buffer->breaks.start(bytes);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(sampleRate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = kCallbackFrames;
    want.callback = playRing;
    want.userdata = buffer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our rate and format to the device's, so a device at
    // another rate neither speeds the song up nor skips.
    buffer->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (buffer->device == 0) {
        const char* reason = SDL_GetError();
        delete[] buffer->ring;
        delete buffer;
        SoundBuffer* silent = silentFallback(sampleRate, bytes, reason);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent;
    }
    buffer->held = static_cast<uint32_t>(have.samples) * 4;
    buffer->lastTicks = SDL_GetPerformanceCounter();
    buffer->watch.opened(static_cast<int64_t>(buffer->lastTicks));
    SDL_PauseAudioDevice(buffer->device, 0);
    return buffer;
}

// Heard = handed to the device, less the callback buffer it is playing and the one queued
// behind it, plus the time played since the last callback, at most one callback buffer.
// The cursor never moves back: a stream that saw it move back would take the whole ring as due.
uint32_t soundBufferPlayCursor(SoundBuffer* buffer) {
    const uint64_t now = SDL_GetPerformanceCounter();
    SDL_AtomicLock(&buffer->timing);
    if (buffer->silent == nullptr && deviceGone(buffer, now)) {
        buffer->silent = silentSoundCreate(buffer->sampleRate, buffer->bytes, buffer->heard);
        buffer->muted.store(true, std::memory_order_release);
        std::fprintf(stderr, "vexlit: the audio output went away; the show goes on without sound\n");
    }
    if (buffer->silent != nullptr) {
        const uint32_t cursor = silentSoundPlayCursor(buffer->silent);
        SDL_AtomicUnlock(&buffer->timing);
        return cursor;
    }
    const uint64_t elapsed = now > buffer->lastTicks ? now - buffer->lastTicks : 0;
    uint64_t since = elapsed * buffer->sampleRate / SDL_GetPerformanceFrequency() * 4;
    if (since > buffer->held) since = buffer->held;
    const uint64_t behind = 2 * static_cast<uint64_t>(buffer->held);
    const uint64_t estimate = buffer->consumed + since > behind ? buffer->consumed + since - behind : 0;
    if (estimate > buffer->heard) buffer->heard = estimate;
    const uint64_t heard = buffer->heard;
    SDL_AtomicUnlock(&buffer->timing);
    return static_cast<uint32_t>((heard & ~uint64_t{3}) % buffer->bytes);
}

bool soundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    return ringRegion(buffer->ring, buffer->bytes, offset, bytes, part1, size1, part2, size2);
}

void soundBufferUnlock(SoundBuffer* buffer, void* part1, uint32_t size1, void*, uint32_t size2) {
    buffer->published.fetch_add(size1 + size2, std::memory_order_release);
    const uint32_t end =
        static_cast<uint32_t>((static_cast<uint8_t*>(part1) - buffer->ring + size1 + size2) % buffer->bytes);
    SDL_AtomicLock(&buffer->timing);
    const uint64_t played = playedLocked(buffer);
    const uint64_t heard = buffer->silent != nullptr ? played : buffer->heard;
    SDL_AtomicUnlock(&buffer->timing);
    buffer->breaks.refilled(played, absoluteBefore(heard, end, buffer->bytes), buffer->bytes);
}

SoundBreaks soundBufferBreaks(SoundBuffer* buffer) {
    SDL_AtomicLock(&buffer->timing);
    const uint64_t played = playedLocked(buffer);
    SDL_AtomicUnlock(&buffer->timing);
    return buffer->breaks.breaks(played, buffer->sampleRate);
}

void soundBufferDestroy(SoundBuffer* buffer) {
    if (buffer->device == 0) {
        silentSoundDestroy(buffer->silent);
    } else {
        SDL_CloseAudioDevice(buffer->device);
        if (buffer->silent != nullptr) silentSoundDestroy(buffer->silent);
        delete[] buffer->ring;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete buffer;
}
