// Web Audio backend for the sound buffer. The ring lives in the module's shared memory; a
// script processor node on the page's main thread copies it out round and round, and the play
// cursor is the audio context's time since the first copy began playing, less the output's
// latency, at most what has been copied. The page makes the context (Module.audioContext) at
// the click that starts the show, as browsers allow sound only then; without one, or with a
// context at another rate, the silent buffer stands in and one line on the console says so.
// Web Audio is reached only from the main thread, so the stream thread's calls are run there.
#include "platform/sound_buffer.h"

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <cstdio>

#include "platform/posix/ring_region.h"
#include "platform/posix/silent_sound.h"

struct SoundBuffer {
    SilentSound* silent;  // non-null when no audio context could be used
    int32_t node;         // the page's number for its node; 0 with the silent buffer
    uint8_t* ring;
    uint32_t bytes;
};

// Returns the node's number, or 0 (with the reason on the console) when there is no context.
EM_JS(int32_t, pageSoundOpen, (uint8_t * ring, uint32_t bytes, uint32_t rate), {
    const context = Module.audioContext;
    if (!context || context.sampleRate != rate) {
        console.warn("vexlit: no audio output (" +
                     (context ? "the audio context runs at " + context.sampleRate + " Hz" : "no audio context") +
                     "); the show plays without sound");
        return 0;
    }
    const sounds = Module.vexlitSounds || (Module.vexlitSounds = {count : 0});
    const frames = bytes / 4;
    const node = context.createScriptProcessor(4096, 0, 2);
    const sound = {node : node, frames : frames, read : 0, copied : 0, firstTime : -1, heard : 0};
    node.onaudioprocess = function(event) {
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        const samples = new Int16Array(HEAP16.buffer, ring, frames * 2);
        for (let i = 0; i < left.length; ++i) {
            left[i] = samples[2 * sound.read] / 32768;
            right[i] = samples[2 * sound.read + 1] / 32768;
            sound.read = (sound.read + 1) % frames;
        }
        if (sound.firstTime < 0) sound.firstTime = event.playbackTime;
        sound.copied += left.length;
    };
    node.connect(context.destination);
    sounds.count += 1;
    sounds[sounds.count] = sound;
    return sounds.count;
});

// The cursor never moves back: a stream that saw it move back would take the whole ring as due.
EM_JS(uint32_t, pageSoundCursor, (int32_t number), {
    const sound = Module.vexlitSounds[number];
    if (sound.firstTime < 0) return 0;
    const context = sound.node.context;
    const played = (context.currentTime - (context.outputLatency || 0) - sound.firstTime) * context.sampleRate;
    sound.heard = Math.max(sound.heard, Math.min(Math.floor(played), sound.copied));
    return (sound.heard % sound.frames) * 4;
});

EM_JS(void, pageSoundClose, (int32_t number), {
    Module.vexlitSounds[number].node.disconnect();
    delete Module.vexlitSounds[number];
});

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    SoundBuffer* buffer = new SoundBuffer{};
    buffer->ring = new uint8_t[bytes]();
    buffer->bytes = bytes;
    buffer->node =
        emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_IIII, pageSoundOpen, buffer->ring, bytes, sampleRate);
    if (buffer->node == 0) {
        delete[] buffer->ring;
        buffer->silent = silentSoundCreate(sampleRate, bytes);
        buffer->ring = silentSoundRing(buffer->silent);
    }
    return buffer;
}

uint32_t soundBufferPlayCursor(SoundBuffer* buffer) {
    if (buffer->silent != nullptr) return silentSoundPlayCursor(buffer->silent);
    if (emscripten_is_main_runtime_thread()) return pageSoundCursor(buffer->node);
    return static_cast<uint32_t>(
        emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_II, pageSoundCursor, buffer->node));
}

bool soundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    return ringRegion(buffer->ring, buffer->bytes, offset, bytes, part1, size1, part2, size2);
}

// The ring is shared memory the node reads directly; there is nothing to hand over.
void soundBufferUnlock(SoundBuffer*, void*, uint32_t, void*, uint32_t) {}

void soundBufferDestroy(SoundBuffer* buffer) {
    if (buffer->silent != nullptr) {
        silentSoundDestroy(buffer->silent);
    } else {
        emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_VI, pageSoundClose, buffer->node);
        delete[] buffer->ring;
    }
    delete buffer;
}
