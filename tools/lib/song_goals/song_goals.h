// The built-in song's goals as music, measured on a render: the master's 16-bit samples and
// each track's own output (which is what a solo render of that track gives, since the master
// only sums them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "offline_render/song_render.h"

namespace song_goals {

// The show's sections, in seconds: the intro, the sting, the count-in, then 16 s each.
inline constexpr double kSectionStarts[] = {0, 10, 12, 16, 32, 48, 64, 80, 96, 112, 128, 144};
inline constexpr int kSectionCount = 12;
inline constexpr double kSongEnd = 152;
inline constexpr int kLeadTrack = 7;
inline constexpr double kLeadBandLowHz = 500, kLeadBandHighHz = 3000;
inline constexpr double kSubLowHz = 20, kSubHighHz = 100;

struct Section {
    double from = 0, to = 0;
    double loudness = 0;              // integrated, LUFS
    double subShare = 0;              // of the master's energy, 20-100 Hz, 0..1
    double silence = 0;               // frames with both channels at zero, 0..1
    bool leadPlays = false;           // the lead's own output reaches -40 dBFS RMS here
    std::vector<double> trackBandDb;  // each track's energy in the lead's band, dB (a full-scale sine 0)
    double leadBandDb = 0;            // the lead's, from trackBandDb
    int loudestOther = -1;            // the loudest other track in that band
    double otherBandDb = 0;           // its energy there, dB
};

struct Accent {
    double line = 0;
    double db = 0;  // the loudest 50 ms in the first 0.3 s after the line over the bar before it
};

struct Figures {
    std::vector<Section> sections;
    std::vector<Accent> accents;    // at 16, 32, ... 144 s
    double newIdeaCorrelation = 0;  // of the spectrograms of 64-80 s and 32-48 s
};

// `master` is interleaved stereo; `tracks` as a render records them, the master last.
Figures measure(const std::vector<int16_t>& master, const std::vector<TrackAudio>& tracks, int rate);

// The goals as (what, the figure, whether it holds), one line each, in a fixed order.
struct Goal {
    std::string what;
    double figure = 0;
    bool holds = false;
};
std::vector<Goal> goals(const Figures& figures);

// The section table as Markdown, with the track names for the lead's rival.
std::string sectionTable(const Figures& figures, const char* const* trackNames);

// Each track's level in the lead's band, section by section, as Markdown.
std::string trackBandTable(const Figures& figures, const char* const* trackNames);

}  // namespace song_goals
