// SDL2 backend for the sound buffer: an audio device opened at the buffer's own rate, 16-bit
// stereo (SDL converts to whatever the device plays), whose callback plays the ring round and
// round. The device is opened on a thread of its own, as a sound server may take its time or
// never answer: until it opens a silent clock plays the ring's first pass, and a device open
// by the end of that pass joins at the silent clock's place. Without a device by then (none,
// or one that answers too late) the silent clock plays on and one stderr line says so. A
// device that goes away while it plays hands over to a silent clock that goes on from what
// had been heard, with one stderr line, and the device, should it still call back, plays
// silence.
#include "platform/sound_buffer.h"

#include <SDL.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>

#include "platform/ring_region.h"
#include "platform/sdl/sound_library_messages.h"
#include "platform/silent_sound.h"
#include "platform/sound_break_counter.h"
#include "platform/sound_device_watch.h"

namespace {

// The sound server holds about one callback's worth. At 12 ms a busy machine that ran the
// callback late let the server play gaps of silence; 186 ms rides out such delays, and the
// heard position takes the held sound into account.
constexpr uint16_t kCallbackFrames = 8192;

// SDL's audio subsystem is opened and closed by one thread at a time: the opening thread of
// a buffer that has gone may still be waiting on its server when the next buffer opens. A
// plain POSIX mutex: the standard one reports failure by throwing, which the show never does.
pthread_mutex_t audioSubsystem = PTHREAD_MUTEX_INITIALIZER;

// Holds the audio subsystem for its scope.
struct SubsystemHold {
    SubsystemHold() { pthread_mutex_lock(&audioSubsystem); }
    ~SubsystemHold() { pthread_mutex_unlock(&audioSubsystem); }
    SubsystemHold(const SubsystemHold&) = delete;
    SubsystemHold& operator=(const SubsystemHold&) = delete;
};

}  // namespace

// What a buffer and the thread opening its device share. That thread may outlive the buffer
// (a server that never answers), so whichever of the two lets go last frees it.
struct DeviceOpening {
    SDL_SpinLock lock;
    SoundBuffer* buffer;  // null once the buffer is destroyed
    int holders;          // of the two, those that have not let go
    uint32_t sampleRate;
};

struct SoundBuffer {
    DeviceOpening* opening;
    SilentSound* silent;       // the clock while no device plays: before it joins, without one, once it went away
    SDL_AudioDeviceID device;  // 0 until a device joined
    uint8_t* ring;
    uint32_t bytes;
    uint32_t sampleRate;
    uint32_t held;                    // bytes the device buffers beyond the last callback's
    uint32_t readOffset;              // next ring byte the callback copies; callback only once joined
    SDL_SpinLock timing;              // guards the five below, the join and the switches to `silent`
    bool waiting;                     // the device may still join
    uint64_t consumed;                // bytes handed to the device, counted from the ring's start
    uint64_t lastTicks;               // performance counter at the last callback
    SoundDeviceWatch watch;           // the callbacks: some drivers stop calling back without
                                      // reporting the loss
    uint64_t heard;                   // the last position reported
    std::atomic<uint32_t> published;  // unlocks release the ring writes to the callback
    std::atomic<bool> muted;          // gone silent: the ring is no longer the device's
    uint64_t lockedEnd;               // position just past the region locked last; stream thread only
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
    const uint64_t handedTicks = static_cast<uint64_t>(length) / 4 * SDL_GetPerformanceFrequency() / buffer->sampleRate;
    SDL_AtomicLock(&buffer->timing);
    buffer->lastTicks = now;
    buffer->consumed += static_cast<uint64_t>(length);
    buffer->watch.calledBack(static_cast<int64_t>(now), static_cast<int64_t>(handedTicks));
    SDL_AtomicUnlock(&buffer->timing);
}

void sayNoOutput(const char* reason) {
    std::fprintf(stderr, "vexlit: no audio output (%s); the show plays without sound\n", reason);
}

// Under the timing lock: has the joined device stopped, by SDL's word or by its silence?
bool deviceGone(SoundBuffer* buffer, uint64_t now) {
    if (SDL_GetAudioDeviceStatus(buffer->device) == SDL_AUDIO_STOPPED) return true;
    return buffer->watch.gone(static_cast<int64_t>(now), static_cast<int64_t>(SDL_GetPerformanceFrequency()));
}

// Bytes the device has played (or, while none plays, the silent clock). Under the timing lock.
uint64_t playedLocked(SoundBuffer* buffer) {
    return buffer->silent != nullptr ? silentSoundPlayed(buffer->silent) : buffer->consumed;
}

// Under the timing lock, with the device open and paused: the device takes over from the
// silent clock at the byte it has reached, so the heard position goes on from there.
void join(SoundBuffer* buffer, SDL_AudioDeviceID device, const SDL_AudioSpec& have) {
    const uint64_t from = silentSoundPlayed(buffer->silent) & ~uint64_t{3};
    silentSoundDestroy(buffer->silent);
    buffer->silent = nullptr;
    buffer->device = device;
    buffer->held = static_cast<uint32_t>(have.samples) * 4;
    buffer->readOffset = static_cast<uint32_t>(from % buffer->bytes);
    buffer->consumed = from;
    buffer->heard = from;
    buffer->lastTicks = SDL_GetPerformanceCounter();
    buffer->watch.opened(static_cast<int64_t>(buffer->lastTicks));
}

// Opens the default device; the SDL audio subsystem stays initialised only with a device open.
SDL_AudioDeviceID openDevice(SoundBuffer* user, uint32_t sampleRate, SDL_AudioSpec* have, const char** failure) {
    silenceSoundLibraryMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *failure = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(sampleRate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = kCallbackFrames;
    want.callback = playRing;
    want.userdata = user;
    // No allowed changes: SDL converts our rate and format to the device's, so a device at
    // another rate neither speeds the song up nor skips.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, have, 0);
    if (device == 0) {
        *failure = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

// Lets go of the shared record; the last holder frees it. Called under neither lock.
void release(DeviceOpening* opening) {
    SDL_AtomicLock(&opening->lock);
    const bool last = --opening->holders == 0;
    SDL_AtomicUnlock(&opening->lock);
    if (last) delete opening;
}

// The opening thread. The device is opened with the buffer as its callback's user, so the
// buffer must still be there when the device starts: it joins only under the record's lock
// with the buffer present, and is closed unplayed otherwise.
int openInBackground(void* data) {
    DeviceOpening* opening = static_cast<DeviceOpening*>(data);
    const SubsystemHold subsystem;
    SDL_AtomicLock(&opening->lock);
    SoundBuffer* user = opening->buffer;
    SDL_AtomicUnlock(&opening->lock);
    SDL_AudioSpec have{};
    const char* failure = nullptr;
    const SDL_AudioDeviceID device = user != nullptr ? openDevice(user, opening->sampleRate, &have, &failure) : 0;
    bool joined = false;
    SDL_AtomicLock(&opening->lock);
    SoundBuffer* buffer = opening->buffer;
    if (buffer != nullptr) {
        SDL_AtomicLock(&buffer->timing);
        if (buffer->waiting) {
            buffer->waiting = false;
            joined = device != 0 && silentSoundPlayed(buffer->silent) < buffer->bytes;
            if (joined) {
                join(buffer, device, have);
            } else {
                sayNoOutput(device != 0 ? "the sound device opened too late" : failure);
            }
        }
        SDL_AtomicUnlock(&buffer->timing);
    }
    SDL_AtomicUnlock(&opening->lock);
    // A buffer destroyed from here on closes its device only once this thread is done with
    // the subsystem, so starting it after the locks is safe.
    if (joined) {
        SDL_PauseAudioDevice(device, 0);
    } else if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    release(opening);
    return 0;
}

}  // namespace

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    SoundBuffer* buffer = new SoundBuffer{};
    buffer->ring = new uint8_t[bytes]();
    buffer->bytes = bytes;
    buffer->sampleRate = sampleRate;
    buffer->breaks.start(bytes);
    buffer->silent = silentSoundCreate(systemClock(), sampleRate, bytes, 0);
    buffer->waiting = true;
    buffer->opening = new DeviceOpening{0, buffer, 2, sampleRate};
    SDL_Thread* thread = SDL_CreateThread(openInBackground, "vexlit-sound-open", buffer->opening);
    if (thread == nullptr) {
        buffer->waiting = false;
        buffer->opening->holders = 1;
        sayNoOutput(SDL_GetError());
    } else {
        SDL_DetachThread(thread);
    }
    return buffer;
}

// Heard = handed to the device, less the callback buffer it is playing and the one queued
// behind it, plus the time played since the last callback, at most one callback buffer.
uint64_t soundBufferHeard(SoundBuffer* buffer) {
    const uint64_t now = SDL_GetPerformanceCounter();
    SDL_AtomicLock(&buffer->timing);
    if (buffer->waiting && silentSoundPlayed(buffer->silent) >= buffer->bytes) {
        buffer->waiting = false;
        sayNoOutput("the sound device did not open in time");
    }
    if (buffer->silent == nullptr && deviceGone(buffer, now)) {
        buffer->silent = silentSoundCreate(systemClock(), buffer->sampleRate, buffer->bytes, buffer->heard);
        buffer->muted.store(true, std::memory_order_release);
        std::fprintf(stderr, "vexlit: the audio output went away; the show goes on without sound\n");
    }
    if (buffer->silent != nullptr) {
        const uint64_t heard = silentSoundPlayed(buffer->silent);
        SDL_AtomicUnlock(&buffer->timing);
        return heard;
    }
    const uint64_t elapsed = now > buffer->lastTicks ? now - buffer->lastTicks : 0;
    uint64_t since = elapsed * buffer->sampleRate / SDL_GetPerformanceFrequency() * 4;
    if (since > buffer->held) since = buffer->held;
    const uint64_t behind = 2 * static_cast<uint64_t>(buffer->held);
    const uint64_t estimate = buffer->consumed + since > behind ? buffer->consumed + since - behind : 0;
    if (estimate > buffer->heard) buffer->heard = estimate;
    const uint64_t heard = buffer->heard;
    SDL_AtomicUnlock(&buffer->timing);
    return heard & ~uint64_t{3};
}

bool soundBufferLock(SoundBuffer* buffer, uint64_t from, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    const bool locked = ringRegion(buffer->ring, buffer->bytes, static_cast<uint32_t>(from % buffer->bytes), bytes,
                                   part1, size1, part2, size2);
    if (locked) buffer->lockedEnd = from + bytes;
    return locked;
}

void soundBufferUnlock(SoundBuffer* buffer, void*, uint32_t size1, void*, uint32_t size2) {
    buffer->published.fetch_add(size1 + size2, std::memory_order_release);
    SDL_AtomicLock(&buffer->timing);
    const uint64_t played = playedLocked(buffer);
    SDL_AtomicUnlock(&buffer->timing);
    buffer->breaks.refilled(played, buffer->lockedEnd, buffer->bytes);
}

SoundBreaks soundBufferBreaks(SoundBuffer* buffer) {
    SDL_AtomicLock(&buffer->timing);
    const uint64_t played = playedLocked(buffer);
    SDL_AtomicUnlock(&buffer->timing);
    return buffer->breaks.breaks(played, buffer->sampleRate);
}

void soundBufferDestroy(SoundBuffer* buffer) {
    // From here the opening thread no longer touches the buffer; a device it joined is ours.
    SDL_AtomicLock(&buffer->opening->lock);
    buffer->opening->buffer = nullptr;
    SDL_AtomicUnlock(&buffer->opening->lock);
    release(buffer->opening);
    if (buffer->device != 0) {
        const SubsystemHold subsystem;
        SDL_CloseAudioDevice(buffer->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (buffer->silent != nullptr) silentSoundDestroy(buffer->silent);
    delete[] buffer->ring;
    delete buffer;
}
