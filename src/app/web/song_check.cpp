// The page's song check: the built-in song rendered with the workers asked for, in calls of 200 samples,
// as the offline tools render it, a slice per call so that the page can show its progress.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "audio/built_in_song.h"
#include "audio/song.h"
#include "runtime/heap.h"
#include "runtime/math.h"

namespace {

Song* song = nullptr;
int16_t* samples = nullptr;
int64_t totalSamples = 0;
int64_t doneSamples = 0;

}  // namespace

extern "C" {

// Loads the song with `workers` render workers and makes room for all of it; returns its frames.
EMSCRIPTEN_KEEPALIVE int32_t songCheckStart(int32_t workers) {
    song = new Song(builtInSong(), workers);
    const int64_t frames = truncToInt64(song->lengthSeconds() * static_cast<double>(song->sampleRate()));
    totalSamples = frames * 2;
    samples = static_cast<int16_t*>(rtAlloc(static_cast<uint64_t>(totalSamples) * sizeof(int16_t)));
    doneSamples = 0;
    return static_cast<int32_t>(frames);
}

// Renders at most `frames` more; returns the frames rendered so far.
EMSCRIPTEN_KEEPALIVE int32_t songCheckRender(int32_t frames) {
    const int64_t end = doneSamples + 2 * static_cast<int64_t>(frames) < totalSamples
                            ? doneSamples + 2 * static_cast<int64_t>(frames)
                            : totalSamples;
    while (doneSamples < end) {
        const int n = static_cast<int>(end - doneSamples < 200 ? end - doneSamples : 200);
        song->renderChunk(samples + doneSamples, n);
        doneSamples += n;
    }
    return static_cast<int32_t>(doneSamples / 2);
}

// The interleaved 16-bit samples rendered so far.
EMSCRIPTEN_KEEPALIVE const int16_t* songCheckSamples() { return samples; }
}
