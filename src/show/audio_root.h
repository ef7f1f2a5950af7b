// The root clock of the show with sound: the song plays and the show time is what has been
// heard of it, so the pictures follow the music.
#pragma once

#include "audio/audio_player.h"
#include "scene/timer_root.h"

struct AudioRoot : TimerRoot {
    AudioPlayer* player = nullptr;  // made by start; owned, never destroyed
    AudioPlayer* (*makePlayer)();   // the song player of the built-in song unless a test says

    explicit AudioRoot(int32_t songSampleRate, AudioPlayer* (*playerMaker)() = makeSongPlayer,
                       PerformanceClock* counterSource = &systemClock())
        : TimerRoot(songSampleRate, counterSource), makePlayer(playerMaker) {}

    // Creates the player (which loads the song), then starts as the timer clock does.
    void start(float t) override;
    // Starts the music from the beginning; the pause state is left alone.
    void resume() override;
    // Takes the time from the player unless paused, then hands it to the children.
    void tick() override;

    static AudioPlayer* makeSongPlayer();
};
