// Windows sound output: a DirectSound 8 looping secondary buffer, 16-bit stereo PCM, on the
// default device, with the play cursor from GetCurrentPosition and Lock / Unlock regions.
// Without a device the buffer is silent: a ring in memory whose play cursor follows the
// performance counter, so a show clocked by it still runs in real time.
#include <windows.h>
// windows.h first: dsound.h needs its types.
#include <dsound.h>

#include "platform/sound_buffer.h"
#include "runtime/heap.h"
#include "runtime/memory.h"

struct SoundBuffer {
    IDirectSound8* device;
    IDirectSoundBuffer* buffer;  // null when silent
    uint32_t sampleRate;
    uint32_t bytes;
    uint8_t* silentRing;  // the silent buffer's memory
    int64_t silentStart;  // performance counter when the silent buffer began to "play"
    int64_t counterFrequency;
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

int64_t counterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

uint32_t silentCursor(const SoundBuffer* sound) {
    const int64_t elapsed = counterNow() - sound->silentStart;
    const int64_t perSecond = sound->counterFrequency;
    // Whole frames played: seconds x rate, without overflow for days of play.
    const int64_t frames =
        elapsed / perSecond * sound->sampleRate + elapsed % perSecond * sound->sampleRate / perSecond;
    return static_cast<uint32_t>(frames * 4 % sound->bytes);
}

bool lockSilent(SoundBuffer* sound, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                uint32_t* size2) {
    if (offset >= sound->bytes || bytes > sound->bytes) return false;
    const uint32_t first = bytes < sound->bytes - offset ? bytes : sound->bytes - offset;
    *part1 = sound->silentRing + offset;
    *size1 = first;
    *part2 = first < bytes ? sound->silentRing : nullptr;
    *size2 = bytes - first;
    return true;
}

}  // namespace

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    SoundBuffer* sound = static_cast<SoundBuffer*>(rtAlloc(sizeof(SoundBuffer)));
    rtFill(sound, 0, sizeof(SoundBuffer));
    sound->sampleRate = sampleRate;
    sound->bytes = bytes;
    if (openDevice(sound)) return sound;
    releaseDevice(sound);
    // One line where a console or a debugger can see it; a window program has no stderr else.
    static const char kNoSound[] = "vexlit: no audio output (DirectSound); the show plays without sound\n";
    OutputDebugStringA(kNoSound);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE)
        WriteFile(error, kNoSound, sizeof kNoSound - 1, &written, nullptr);
    sound->silentRing = static_cast<uint8_t*>(rtAlloc(bytes));
    rtFill(sound->silentRing, 0, bytes);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    sound->counterFrequency = frequency.QuadPart;
    sound->silentStart = counterNow();
    return sound;
}

uint32_t soundBufferPlayCursor(SoundBuffer* sound) {
    if (sound->buffer == nullptr) return silentCursor(sound);
    DWORD play = 0;
    if (FAILED(sound->buffer->GetCurrentPosition(&play, nullptr))) return 0;
    return play;
}

bool soundBufferLock(SoundBuffer* sound, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    *part1 = nullptr;
    *part2 = nullptr;
    *size1 = 0;
    *size2 = 0;
    if (sound->buffer == nullptr) return lockSilent(sound, offset, bytes, part1, size1, part2, size2);
    DWORD first = 0;
    DWORD second = 0;
    HRESULT result = sound->buffer->Lock(offset, bytes, part1, &first, part2, &second, 0);
    if (result == DSERR_BUFFERLOST) {
        // The device was taken away and given back: restore the memory and play on.
        sound->buffer->Restore();
        sound->buffer->Play(0, 0, DSBPLAY_LOOPING);
        result = sound->buffer->Lock(offset, bytes, part1, &first, part2, &second, 0);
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

void soundBufferUnlock(SoundBuffer* sound, void* part1, uint32_t size1, void* part2, uint32_t size2) {
    if (sound->buffer != nullptr) sound->buffer->Unlock(part1, size1, part2, size2);
}

void soundBufferDestroy(SoundBuffer* sound) {
    releaseDevice(sound);
    rtFree(sound->silentRing);
    rtFree(sound);
}
