// The music clock.
#include "show/audio_root.h"

#if defined(__EMSCRIPTEN__)
#include "audio/page_player.h"

// In the browser the page renders and plays the song (page_player.h).
AudioPlayer* AudioRoot::makeSongPlayer() { return new PagePlayer(); }
#else
AudioPlayer* AudioRoot::makeSongPlayer() { return new SongPlayer(builtInSong(), 3); }
#endif

void AudioRoot::start(float t) {
    player = makePlayer();
    TimerRoot::start(t);
}

void AudioRoot::resume() { player->start(); }

void AudioRoot::tick() {
    if (!paused) time = static_cast<float>(player->timeSeconds());
    update(time);
}
