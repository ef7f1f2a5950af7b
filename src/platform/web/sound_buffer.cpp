// Web Audio backend for the sound buffer. The ring lives in the module's shared memory and an
// audio worklet (sound_worklet.js) plays it on the audio thread, counting the frames it has
// played; the play cursor is that count less the output's latency, so it can be read on any
// thread without the page. The page makes the audio context (Module.audioContext) at the click
// that starts the show, as browsers allow sound only then, and loads the worklet into it;
// without one, or with a context at another rate, the silent buffer stands in and one line on
// the console says so. Web Audio objects live on the main thread, so opening and closing the
// node run there.
#include "platform/sound_buffer.h"

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <atomic>

#include "platform/posix/ring_region.h"
#include "platform/posix/silent_sound.h"
#include "platform/sound_break_counter.h"

struct SoundBuffer {
    SilentSound* silent;  // non-null when no audio context could be used
    int32_t node;         // the page's number for its node; 0 with the silent buffer
    uint8_t* ring;
    uint32_t bytes;
    std::atomic<uint32_t> played;  // frames the worklet has played, written by it
    uint32_t latencyFrames;        // the output's latency when the node was made
    std::atomic<uint32_t> heard;   // the last cursor reported, in frames since the start
    uint32_t sampleRate;
    SoundBreakCounter breaks;  // from the stream thread only
};

// Returns the node's number, or 0 (with the reason on the console) when there is no context.
EM_JS(int32_t, pageSoundOpen, (uint8_t * ring, uint32_t bytes, uint32_t rate, uint32_t* played, uint32_t* latency), {
    const context = Module.audioContext;
    if (!context || context.sampleRate != rate || !Module.soundWorkletLoaded) {
        console.warn("vexlit: no audio output (" +
                     (context ? "the audio context runs at " + context.sampleRate + " Hz" : "no audio context") +
                     "); the show plays without sound");
        return 0;
    }
    const sounds = Module.vexlitSounds || (Module.vexlitSounds = {count : 0});
    const node = new AudioWorkletNode(context, "vexlit-ring", {
        numberOfInputs : 0,
        outputChannelCount : [2],
        processorOptions : {memory : HEAP16.buffer, ring : ring, frames : bytes / 4, counter : played}
    });
    const sound = {node : node, firstTime : -1, played : played};
    node.port.onmessage = function(event) { sound.firstTime = event.data; };
    node.connect(context.destination);
    HEAPU32[latency >> 2] = Math.round((context.outputLatency || 0) * rate);
    sounds.count += 1;
    sounds[sounds.count] = sound;
    return sounds.count;
});

EM_JS(void, pageSoundClose, (int32_t number), {
    Module.vexlitSounds[number].node.disconnect();
    Module.vexlitSounds[number].node.port.close();
    delete Module.vexlitSounds[number];
});

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    SoundBuffer* buffer = new SoundBuffer{};
    buffer->ring = new uint8_t[bytes]();
    buffer->bytes = bytes;
    buffer->sampleRate = sampleRate;
    buffer->breaks.start(bytes);
    buffer->node = emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_IIIIII, pageSoundOpen, buffer->ring, bytes,
                                                              sampleRate, &buffer->played, &buffer->latencyFrames);
    if (buffer->node == 0) {
        delete[] buffer->ring;
        buffer->silent = silentSoundCreate(sampleRate, bytes, 0);
        buffer->ring = silentSoundRing(buffer->silent);
    }
    return buffer;
}

// The cursor never moves back: a stream that saw it move back would take the whole ring as due.
uint32_t soundBufferPlayCursor(SoundBuffer* buffer) {
    if (buffer->silent != nullptr) return silentSoundPlayCursor(buffer->silent);
    const uint32_t played = buffer->played.load(std::memory_order_acquire);
    const uint32_t heard = played > buffer->latencyFrames ? played - buffer->latencyFrames : 0;
    uint32_t last = buffer->heard.load(std::memory_order_relaxed);
    while (heard > last && !buffer->heard.compare_exchange_weak(last, heard, std::memory_order_relaxed)) {
    }
    const uint32_t frames = heard > last ? heard : last;
    return frames % (buffer->bytes / 4) * 4;
}

bool soundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    return ringRegion(buffer->ring, buffer->bytes, offset, bytes, part1, size1, part2, size2);
}

namespace {

// Bytes the output has taken since the start, and bytes heard (the cursor's own count).
uint64_t playedBytes(SoundBuffer* buffer) {
    if (buffer->silent != nullptr) return silentSoundPlayed(buffer->silent);
    return uint64_t{buffer->played.load(std::memory_order_acquire)} * 4;
}

uint64_t heardBytes(SoundBuffer* buffer) {
    if (buffer->silent != nullptr) return silentSoundPlayed(buffer->silent);
    return uint64_t{buffer->heard.load(std::memory_order_relaxed)} * 4;
}

}  // namespace

// The ring is shared memory the worklet reads directly; there is nothing to hand over, only
// the refill to count against what the worklet has played.
void soundBufferUnlock(SoundBuffer* buffer, void* part1, uint32_t size1, void*, uint32_t size2) {
    if (part1 == nullptr) return;
    const uint32_t end =
        static_cast<uint32_t>((static_cast<uint8_t*>(part1) - buffer->ring + size1 + size2) % buffer->bytes);
    buffer->breaks.refilled(playedBytes(buffer), absoluteBefore(heardBytes(buffer), end, buffer->bytes), buffer->bytes);
}

SoundBreaks soundBufferBreaks(SoundBuffer* buffer) {
    return buffer->breaks.breaks(playedBytes(buffer), buffer->sampleRate);
}

void soundBufferDestroy(SoundBuffer* buffer) {
    if (buffer->silent != nullptr) {
        silentSoundDestroy(buffer->silent);
    } else {
        emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_VI, pageSoundClose, buffer->node);
        delete[] buffer->ring;
    }
    delete buffer;
}
