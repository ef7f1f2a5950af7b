// The player the music clock talks to: owns the song and the output stream, starts playback
// and reports the song time as heard.
#pragma once

#include <cstdint>

#include "audio/audio_stream.h"
#include "audio/built_in_song.h"
#include "audio/song.h"

// The interface: without a song every answer is 0.
class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;
    // Rebuilds song and stream and starts playing from the beginning; returns the stream.
    virtual AudioStream* start() { return nullptr; }
    virtual int tempo() { return 0; }
    virtual int sampleRate() { return 0; }
    virtual double lengthSeconds() { return 0.0; }
    // Seconds of the song heard so far: never negative, 0 before the stream plays.
    virtual double timeSeconds() { return 0.0; }
    // Ends playback for good: the stream's thread, its sound buffer and the workers, in that
    // order. Returns the breaks the sound had; the player answers 0 from then on.
    virtual SoundBreaks stop() { return {}; }
};

// Plays a song through an AudioStream, whose one-ring latency the stream's time allows for.
class SongPlayer : public AudioPlayer {
  public:
    // Loads the song at once, so tempo and rate can be asked before playback; no stream yet.
    explicit SongPlayer(SongSource songSource = builtInSong(), int workers = 3);
    // Stops the stream before the song goes, so no chunk renders while it is destroyed.
    ~SongPlayer() override;

    AudioStream* start() override;
    int tempo() override { return song != nullptr ? song->tempo() : 0; }
    int sampleRate() override { return song != nullptr ? song->sampleRate() : 0; }
    double lengthSeconds() override { return song != nullptr ? song->lengthSeconds() : 0.0; }
    double timeSeconds() override;
    SoundBreaks stop() override;

    SongSource source;
    int32_t workerCount;
    int32_t latency = 1000;  // milliseconds: the stream's buffer length, heard before the song
    Song* song = nullptr;
    AudioStream* stream = nullptr;

  private:
    // Renders a region (at most the one-second ring) in one call.
    static void fillCallback(int16_t* samples, int count, void* player);
};
