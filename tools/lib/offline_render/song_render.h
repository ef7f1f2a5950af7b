// Offline rendering of a song through the same renderChunk the player uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/song.h"

// A loaded song with the bytes it was loaded from, which its devices may point into.
struct LoadedSong {
    std::string bytes;  // empty for the built-in song, which lives in the program
    std::unique_ptr<Song> song;
};

// The built-in song (path empty) through the loader as the show uses it, or a song file
// through the validating load. On failure returns false with a one-line reason.
bool loadSong(const std::string& path, int workers, LoadedSong* loaded, std::string* error);

// The song's own length in frames: trunc(length x rate), computed in double.
int64_t songFrames(const Song& song);

// One track's main pair as rendered, after its gain: left and right, a float each.
struct TrackAudio {
    std::vector<float> left, right;
};

// What a render can record besides the samples.
struct RenderDetails {
    std::vector<TrackAudio> tracks;  // out: each track's output, the master last
    std::vector<int> mostVoices;     // out: per device, the most voices sounding after a chunk
    double slowestChunkShare = 0;    // out: the costliest chunk's time over its duration
};

// Renders the song in calls of min(remaining samples, 200) into interleaved 16-bit samples,
// showing progress as "what": the whole song, or its first `frames` when that is less. With
// `details`, also records them. Returns the render's speed as a multiple of real time.
double renderSong(Song& song, const char* what, std::vector<int16_t>* samples, RenderDetails* details,
                  int64_t frames = -1);
