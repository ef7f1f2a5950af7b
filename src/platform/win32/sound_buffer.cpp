// Windows sound output: a DirectSound 8 looping secondary buffer, 16-bit stereo PCM, on the
// default device, with the play cursor from GetCurrentPosition and Lock / Unlock regions.
#include <windows.h>
// windows.h first: dsound.h needs its types.
#include <dsound.h>

#include "platform/sound_buffer.h"
#include "runtime/heap.h"

struct SoundBuffer {
    IDirectSound8* device;
    IDirectSoundBuffer* buffer;
};

namespace {

void release(SoundBuffer* sound) {
    if (sound->buffer != nullptr) sound->buffer->Release();
    if (sound->device != nullptr) sound->device->Release();
    rtFree(sound);
}

}  // namespace

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    SoundBuffer* sound = static_cast<SoundBuffer*>(rtAlloc(sizeof(SoundBuffer)));
    sound->device = nullptr;
    sound->buffer = nullptr;
    if (FAILED(DirectSoundCreate8(nullptr, &sound->device, nullptr))) {
        release(sound);
        return nullptr;
    }
    // Quirk: without a foreground window (a test, a hidden desktop) the desktop stands in,
    // as DirectSound refuses a null window.
    HWND window = GetForegroundWindow();
    if (window == nullptr) window = GetDesktopWindow();
    sound->device->SetCooperativeLevel(window, DSSCL_NORMAL);

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = sampleRate;
    format.nAvgBytesPerSec = sampleRate * 4;
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = &format;
    if (FAILED(sound->device->CreateSoundBuffer(&description, &sound->buffer, nullptr)) ||
        FAILED(sound->buffer->Play(0, 0, DSBPLAY_LOOPING))) {
        release(sound);
        return nullptr;
    }
    return sound;
}

uint32_t soundBufferPlayCursor(SoundBuffer* sound) {
    DWORD play = 0;
    if (FAILED(sound->buffer->GetCurrentPosition(&play, nullptr))) return 0;
    return play;
}

bool soundBufferLock(SoundBuffer* sound, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    DWORD first = 0;
    DWORD second = 0;
    HRESULT result = sound->buffer->Lock(offset, bytes, part1, &first, part2, &second, 0);
    if (result == DSERR_BUFFERLOST) {
        // The device was taken away and given back: restore the memory and play on.
        sound->buffer->Restore();
        sound->buffer->Play(0, 0, DSBPLAY_LOOPING);
        result = sound->buffer->Lock(offset, bytes, part1, &first, part2, &second, 0);
    }
    if (FAILED(result)) return false;
    if (second == 0) *part2 = nullptr;
    *size1 = first;
    *size2 = second;
    return true;
}

void soundBufferUnlock(SoundBuffer* sound, void* part1, uint32_t size1, void* part2, uint32_t size2) {
    sound->buffer->Unlock(part1, size1, part2, size2);
}
