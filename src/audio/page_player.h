// The browser's song player: the page renders and plays the song and says how much of it has
// been heard (platform/page_song.h).
#pragma once

#include "audio/audio_player.h"

class PagePlayer : public AudioPlayer {
  public:
    // Starts the song from the beginning in the page; returns no stream, as none runs here.
    AudioStream* start() override;
    double timeSeconds() override;
    // Stops the page's song; the page counts no breaks.
    SoundBreaks stop() override;
};
