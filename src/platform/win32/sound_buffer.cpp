// Windows sound output: a DirectSound 8 looping secondary buffer, 16-bit stereo PCM, on the
// default device, with the play cursor from GetCurrentPosition and Lock / Unlock regions.
// Without a device the buffer is silent: a ring in memory whose play cursor follows the
// performance counter, so a show clocked by it still runs in real time. A buffer lost for
// good, or whose cursor stands still, turns silent the same way, going on from what had been
// heard, with one stderr line; the device's buffer is stopped, should it in fact play on.
#include <windows.h>
// windows.h first: dsound.h needs its types.
#include <dsound.h>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/ring_region.h"
#include "platform/silent_sound.h"
#include "platform/sound_break_counter.h"
#include "platform/sound_buffer.h"
#include "platform/sound_device_watch.h"
#include "runtime/heap.h"
#include "runtime/memory.h"

struct SoundBuffer {
    IDirectSound8* device;
    IDirectSoundBuffer* buffer;  // null when no device opened
    uint32_t sampleRate;
    uint32_t bytes;
    int64_t counterFrequency;
    CRITICAL_SECTION guard;  // the cursor's tracking and the switch to silence, from any thread
    SilentSound* silent;     // playing nothing: never opened, or lost; null while the device plays
    uint32_t lastPlay;       // the device's cursor at the last reading
    SoundDeviceWatch watch;  // the cursor's moves: one standing still belongs to a device gone
    int64_t lastRead;        // performance counter at the last reading
    uint64_t heard;          // bytes played, as the cursor readings add up
    uint64_t lockedEnd;      // position just past the region locked last; stream thread only
    bool lockedOnDevice;     // that region is the device's memory; stream thread only
    SoundBreakCounter breaks;
};

namespace {

void releaseDevice(SoundBuffer* sound) {
    if (sound->buffer != nullptr) {
        sound->buffer->Stop();
        sound->buffer->Release();
        sound->buffer = nullptr;
    }
    if (sound->device != nullptr) {
        sound->device->Release();
        sound->device = nullptr;
    }
}

bool openDevice(SoundBuffer* sound) {
    if (FAILED(DirectSoundCreate8(nullptr, &sound->device, nullptr))) return false;
    // Quirk: without a foreground window (a test, a hidden desktop) the desktop stands in,
    // as DirectSound refuses a null window.
    HWND window = GetForegroundWindow();
    if (window == nullptr) window = GetDesktopWindow();
    sound->device->SetCooperativeLevel(window, DSSCL_NORMAL);

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = sound->sampleRate;
    format.nAvgBytesPerSec = sound->sampleRate * 4;
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    description.dwBufferBytes = sound->bytes;
    description.lpwfxFormat = &format;
    return SUCCEEDED(sound->device->CreateSoundBuffer(&description, &sound->buffer, nullptr)) &&
           SUCCEEDED(sound->buffer->Play(0, 0, DSBPLAY_LOOPING));
}

// Under the guard. Silence from now on, starting from `from` bytes heard.
void goSilent(SoundBuffer* sound, uint64_t from) {
    sound->silent = silentSoundCreate(systemClock(), sound->sampleRate, sound->bytes, from);
}

void loseDevice(SoundBuffer* sound) {
    goSilent(sound, sound->heard);
    sound->buffer->Stop();
    writeErrorLine("vexlit: the audio output went away; the show goes on without sound");
}

// Under the guard: bytes played so far, reading the device's cursor while it plays.
uint64_t played(SoundBuffer* sound) {
    if (sound->silent != nullptr) return silentSoundPlayed(sound->silent);
    DWORD play = 0;
    const int64_t now = systemClock().counter();
    if (FAILED(sound->buffer->GetCurrentPosition(&play, nullptr)) || play >= sound->bytes) {
        loseDevice(sound);
        return silentSoundPlayed(sound->silent);
    }
    if (play != sound->lastPlay) {
        // Whole rings played between two readings show only in the time that passed.
        const uint64_t expected =
            static_cast<uint64_t>(now - sound->lastRead) * sound->sampleRate / sound->counterFrequency * 4;
        uint64_t moved = (play + sound->bytes - sound->lastPlay) % sound->bytes;
        while (moved + sound->bytes / 2 < expected) moved += sound->bytes;
        sound->heard += moved;
        sound->lastPlay = play;
        sound->watch.progressed(now);
        sound->lastRead = now;
    } else if (sound->watch.gone(now, sound->counterFrequency)) {
        loseDevice(sound);
        return silentSoundPlayed(sound->silent);
    }
    sound->lastRead = now;
    return sound->heard;
}

bool lockSilent(SoundBuffer* sound, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                uint32_t* size2) {
    return ringRegion(silentSoundRing(sound->silent), sound->bytes, offset, bytes, part1, size1, part2, size2);
}

// Under the guard, on a playing buffer.
bool lockDevice(SoundBuffer* sound, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                uint32_t* size2) {
    DWORD first = 0;
    DWORD second = 0;
    HRESULT result = sound->buffer->Lock(offset, bytes, part1, &first, part2, &second, 0);
    if (result == DSERR_BUFFERLOST) {
        // The device was taken away and may be given back: restore the memory and play on.
        if (SUCCEEDED(sound->buffer->Restore()) && SUCCEEDED(sound->buffer->Play(0, 0, DSBPLAY_LOOPING)))
            result = sound->buffer->Lock(offset, bytes, part1, &first, part2, &second, 0);
        if (result == DSERR_BUFFERLOST) {
            loseDevice(sound);
            return lockSilent(sound, offset, bytes, part1, size1, part2, size2);
        }
    }
    if (FAILED(result)) {
        *part1 = nullptr;
        *part2 = nullptr;
        return false;
    }
    if (second == 0) *part2 = nullptr;
    *size1 = first;
    *size2 = second;
    return true;
}

}  // namespace

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    SoundBuffer* sound = static_cast<SoundBuffer*>(rtAlloc(sizeof(SoundBuffer)));
    rtFill(sound, 0, sizeof(SoundBuffer));
    sound->sampleRate = sampleRate;
    sound->bytes = bytes;
    sound->breaks.start(bytes);
    sound->counterFrequency = systemClock().frequency();
    InitializeCriticalSection(&sound->guard);
    sound->lastRead = systemClock().counter();
    sound->watch.opened(sound->lastRead);
    if (openDevice(sound)) return sound;
    releaseDevice(sound);
    writeErrorLine("vexlit: no audio output (DirectSound); the show plays without sound");
    goSilent(sound, 0);
    return sound;
}

uint64_t soundBufferHeard(SoundBuffer* sound) {
    EnterCriticalSection(&sound->guard);
    const uint64_t heard = played(sound);
    LeaveCriticalSection(&sound->guard);
    return heard;
}

bool soundBufferLock(SoundBuffer* sound, uint64_t from, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    *part1 = nullptr;
    *part2 = nullptr;
    *size1 = 0;
    *size2 = 0;
    const uint32_t offset = static_cast<uint32_t>(from % sound->bytes);
    EnterCriticalSection(&sound->guard);
    const bool locked = sound->silent != nullptr ? lockSilent(sound, offset, bytes, part1, size1, part2, size2)
                                                 : lockDevice(sound, offset, bytes, part1, size1, part2, size2);
    sound->lockedOnDevice = sound->silent == nullptr;
    LeaveCriticalSection(&sound->guard);
    if (locked) sound->lockedEnd = from + *size1 + *size2;
    return locked;
}

void soundBufferUnlock(SoundBuffer* sound, void* part1, uint32_t size1, void* part2, uint32_t size2) {
    EnterCriticalSection(&sound->guard);
    // A region locked on the device before it went silent goes back to the device.
    if (sound->lockedOnDevice) sound->buffer->Unlock(part1, size1, part2, size2);
    const uint64_t now = played(sound);
    sound->breaks.refilled(now, sound->lockedEnd, sound->bytes);
    LeaveCriticalSection(&sound->guard);
}

SoundBreaks soundBufferBreaks(SoundBuffer* sound) {
    EnterCriticalSection(&sound->guard);
    const SoundBreaks breaks = sound->breaks.breaks(played(sound), sound->sampleRate);
    LeaveCriticalSection(&sound->guard);
    return breaks;
}

void soundBufferDestroy(SoundBuffer* sound) {
    releaseDevice(sound);
    DeleteCriticalSection(&sound->guard);
    if (sound->silent != nullptr) silentSoundDestroy(sound->silent);
    rtFree(sound);
}
