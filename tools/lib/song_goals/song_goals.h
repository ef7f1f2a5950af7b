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
inline constexpr int kPadTrack = 1, kKickTrack = 2, kSnareTrack = 3, kChoirTrack = 6, kLeadTrack = 7;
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
    double lowEndDb = 0;              // the master's 40-80 Hz octave over its 160-320 Hz octave, dB
};

struct Accent {
    double line = 0;
    double db = 0;  // the loudest 50 ms in the first 0.3 s after the line over the bar before it
};

struct Figures {
    std::vector<Section> sections;
    std::vector<Accent> accents;    // at 16, 32, ... 144 s
    double newIdeaCorrelation = 0;  // of the spectrograms of 64-80 s and 32-48 s

    double integrated = 0, truePeakDb = 0;  // the whole song: LUFS, dBTP (the louder channel)
    double loudnessRange = 0;               // LU
    double countIn[4] = {};                 // loudness of each second from 12 to 16 s, LUFS
    double impactDb = 0;                    // 64-72 s over the build's last 8 s, 56-64, LU
    double padSwingDb = 0;                  // the pad's worst swing in a bar where it holds a chord
    double padSwingAt = 0;                  // that bar's start, s
    int beatingSeconds = 0;                 // seconds where a choir partial beats against the lead
    double firstBeatingAt = -1;             // the first of them, s
    double leadRest = 0, leadRestAt = 0;    // the lead's longest rest in 40-128 s and its start, s
    int popsCovered = 0, pops = 0;          // half-second pops in 64-80 s with a kick or snare onset
    double endDb = 0;                       // the master's level in 151-152 s, dBFS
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
