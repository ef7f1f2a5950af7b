// The song player: fresh song and stream on every start, the song's time as the stream hears it.
#include "audio/audio_player.h"

SongPlayer::SongPlayer(SongSource songSource, int workers) : source(songSource), workerCount(workers) {
    song = new Song(source, workerCount);
}

SongPlayer::~SongPlayer() {
    delete stream;
    delete song;
}

AudioStream* SongPlayer::start() {
    delete stream;  // stops its thread first
    stream = nullptr;
    delete song;
    song = new Song(source, workerCount);
    stream = new AudioStream(fillCallback, this, song->sampleRate(), latency);
    return stream;
}

SoundBreaks SongPlayer::stop() {
    SoundBreaks breaks{};
    if (stream != nullptr) {
        stream->stop();
        breaks = stream->breaks();
    }
    delete stream;
    stream = nullptr;
    delete song;
    song = nullptr;
    return breaks;
}

double SongPlayer::timeSeconds() { return stream != nullptr ? stream->songSeconds() : 0.0; }

void SongPlayer::fillCallback(int16_t* samples, int count, void* player) {
    // The region at once: the workers then share it as one hand-off, not one per chunk.
    static_cast<SongPlayer*>(player)->song->renderChunk(samples, count);
}
