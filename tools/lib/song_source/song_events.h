// A pattern's phrases laid out as note events in sample frames, in the order they are sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "song_source/song_text.h"

namespace song_source {

struct FrameEvent {
    uint32_t frame = 0;  // from the song's start
    bool on = true;
    int note = 0;
    int velocity = 0;  // note-ons only
};

// The frame at which a sixteenth step starts: at 120 bpm and 44,100 Hz, 5512.5 frames a
// step, so consecutive steps lie 5512 and 5513 frames apart.
uint32_t stepFrame(int64_t step, int tempo, int sampleRate);

// The pattern's events sorted by frame; within a frame note-offs come first (a note struck
// again restarts), then note-ons, then the releases of slides (so a mono voice glides).
// Fails with "FILE:LINE: ..." when a transposed note leaves 0..127 or an event falls after
// the song's end.
bool patternEvents(const SongSpec& song, const PatternSpec& pattern, const std::string& fileName,
                   std::vector<FrameEvent>* events, std::string* error);

}  // namespace song_source
