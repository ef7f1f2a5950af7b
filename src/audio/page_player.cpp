// The browser's song player: the page plays the song (platform/page_song.h).
#include "audio/page_player.h"

#include "platform/page_song.h"

AudioStream* PagePlayer::start() {
    pageSongStart();
    return nullptr;
}

double PagePlayer::timeSeconds() {
    const double seconds = pageSongHeardSeconds();
    return seconds < 0.0 ? 0.0 : seconds;
}

SoundBreaks PagePlayer::stop() {
    pageSongStop();
    return {};
}
