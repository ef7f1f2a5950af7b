// The music clock.
#include "show/audio_root.h"

// Replaces the counter with the player's position as the source of show time; start has to precede
// resume, which uses the player it makes.
AudioPlayer* AudioRoot::makeSongPlayer() { return new SongPlayer(); }

void AudioRoot::start(float t) {
    player = makePlayer();
    TimerRoot::start(t);
}

void AudioRoot::resume() { player->start(); }

void AudioRoot::tick() {
    if (!paused) time = static_cast<float>(player->timeSeconds());
    update(time);
}
