// The song worker's entry points: the built-in song, rendered with one worker as the native
// one-worker render renders it, a slice per call. The page's song worker (song_worker.js) calls
// them on its own instance of the module, for playback and for the song check alike.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "audio/built_in_song.h"
#include "audio/song.h"
#include "runtime/heap.h"
#include "runtime/math.h"

namespace {

constexpr int32_t kMostFrames = 44100;  // a slice: at most a second, as a render call allows

Song* song = nullptr;
int16_t* slice = nullptr;

}  // namespace

extern "C" {

// Loads the song afresh, so that it renders from its beginning; returns its length in frames.
EMSCRIPTEN_KEEPALIVE int32_t songRenderStart() {
    delete song;
    song = new Song(builtInSong(), 1);
    if (slice == nullptr) slice = static_cast<int16_t*>(rtAlloc(kMostFrames * 2 * sizeof(int16_t)));
    return static_cast<int32_t>(truncToInt64(song->lengthSeconds() * static_cast<double>(song->sampleRate())));
}

// Renders the next `frames` (at most a second's) and returns them, interleaved 16-bit samples,
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const int16_t* songRenderNext(int32_t frames) {
    song->renderChunk(slice, 2 * (frames < kMostFrames ? frames : kMostFrames));
    return slice;
}
}
