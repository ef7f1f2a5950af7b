// The validating load for songs that do not come from the build: every count, index, type
// code, lane, the input graph and the stream's end are checked before anything is created.
#pragma once

#include <cstdint>

#include "audio/song.h"

// What a song from outside the build may ask for. Rendering costs about its frames times its
// tracks, in time and in the memory the offline tools keep for every frame (the report about
// 10 bytes a track-frame): 250 million track-frames, four times the built-in song, render in
// under a minute within about 3 GB.
constexpr double kMaxSongSeconds = 3600.0;
constexpr uint32_t kMaxTracks = 256;
constexpr double kMaxTrackFrames = 250e6;

// The cost kMaxTrackFrames bounds.
constexpr double songTrackFrames(double lengthSeconds, double sampleRate, double tracks) {
    return lengthSeconds * sampleRate * tracks;
}

// What a rejected stream breaks, each with the text a tool prints after the byte offset.
#define SONG_CHECK_ERRORS(X)                                                                    \
    X(Truncated, "the stream ends inside this field")                                           \
    X(CountTooLarge, "more entries than the rest of the stream can hold")                       \
    X(BadTempo, "expected a tempo of 1 to 999 beats per minute")                                \
    X(BadSampleRate, "expected a sample rate of 8000 to 192000 Hz")                             \
    X(BadLength, "expected a song length of 0 to 3600 seconds")                                 \
    X(UnknownDeviceType, "expected a device type the factory knows")                            \
    X(BadParameter, "expected a normalised parameter value of 0 to 1")                          \
    X(BadSamplerBlock, "expected a sampler block holding its format record, sample and length") \
    X(BadVelocity, "expected a velocity of 0 to 127")                                           \
    X(TimeOverflow, "the running time passes 2^31 - 1 frames")                                  \
    X(NoTracks, "expected at least one track")                                                  \
    X(TooManyTracks, "expected at most 256 tracks")                                             \
    X(TooLong, "its length times its rate and tracks passes 250 million track-frames")          \
    X(BadGain, "expected a finite gain")                                                        \
    X(BadTrackIndex, "expected the index of another track")                                     \
    X(MasterAsInput, "the master (the last track) cannot feed another track")                   \
    X(BadChannelPair, "expected channel pair 0 or 2")                                           \
    X(BadDeviceIndex, "expected a device index of the song")                                    \
    X(DeviceInTwoChains, "this device already sits in another track's chain")                   \
    X(BadPatternIndex, "expected a pattern index of the song")                                  \
    X(BadLanePosition, "expected a position inside this track's chain")                         \
    X(BadLaneParameter, "expected a parameter of the device at that position")                  \
    X(EmptyLane, "expected an automation lane with at least one point")                         \
    X(InputCycle, "the track's inputs lead back to itself")                                     \
    X(TrailingBytes, "expected the end of the song here")

enum class SongCheckError : int32_t {
    None,
#define SONG_CHECK_ENUM(name, text) name,
    SONG_CHECK_ERRORS(SONG_CHECK_ENUM)
#undef SONG_CHECK_ENUM
};

// Where and why a stream was rejected.
struct SongCheckResult {
    SongCheckError error = SongCheckError::None;
    uint64_t offset = 0;          // byte offset of the offending field
    const char* field = nullptr;  // what was being read there ("event delta", "input source")
    int64_t value = 0;            // the value found, where one was read

    // What a stream that passes holds, for one-line summaries and load limits.
    uint32_t tempo = 0;
    uint32_t sampleRate = 0;
    double lengthSeconds = 0.0;
    uint32_t deviceCount = 0;
    uint32_t patternCount = 0;
    uint64_t eventCount = 0;
    uint32_t trackCount = 0;
};

// The text of an error item ("" for None).
const char* songCheckText(SongCheckError error);

// Walks the whole stream; true when every rule holds. `create` is asked once per distinct
// type code whether it makes a device (the device is destroyed at once).
bool checkSong(const uint8_t* bytes, uint64_t size, Device* (*create)(int type), SongCheckResult* result);

// A song from a checked stream, or null with the reason in `result`.
Song* loadCheckedSong(SongSource source, int workerCount, SongCheckResult* result);
