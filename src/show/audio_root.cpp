// The music clock.
#include "show/audio_root.h"

namespace {

// In the browser one worker renders: there a chunk's hand-over to other workers costs more than
// they save (the page renders the song 2.5 times slower with three), and the stream must keep
// ahead of the audio on a busy machine.
#if defined(__EMSCRIPTEN__)
constexpr int kSongWorkers = 1;
#else
constexpr int kSongWorkers = 3;
#endif

}  // namespace

AudioPlayer* AudioRoot::makeSongPlayer() { return new SongPlayer(builtInSong(), kSongWorkers); }

void AudioRoot::start(float t) {
    player = makePlayer();
    TimerRoot::start(t);
}

void AudioRoot::resume() { player->start(); }

void AudioRoot::tick() {
    if (!paused) time = static_cast<float>(player->timeSeconds());
    update(time);
}
