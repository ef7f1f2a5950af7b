// The readable song source: devices with parameters by name, phrases of notes on a grid of
// sixteenth steps, patterns that place phrases bar by bar, and the mixer's tracks.
//
//   song tempo 120 rate 44100 length 152.0
//
//   device bass synth               # devices are numbered in the order they are declared
//     osc1_level 1.0                # normalised 0..1 ...
//     amp_release 120ms             # ... or a time (attack/decay/release) in ms,
//     filter_cutoff 800hz           #     a cutoff in Hz
//   device kick sampler kick        # a sampler plays the sample block named after it
//
//   phrase walk vel 100 hit C4      # one token a step; '|' only guides the eye
//     A1 _ . A2  Bb1+F2@90 . ~C2 .  # note (chord with '+', velocity after '@'), '_' holds,
//                                   # '.' rests, '~' slides into the note (legato)
//     x . X . o . ^A1 .             # x/X/o hit the phrase's hit note normal/accented/soft;
//                                   # '^' sends note-offs only
//
//   pattern bass                    # BAR: phrases placed one after another from that bar,
//     8: walk walk+5 walk*2 rest*2  # +N/-N transposes, *K repeats, rest*K is K silent bars
//
//   track bass gain 0.46695 chain bass pattern bass
//   track master gain 1.0 pattern silence inputs bass pad   # inputs: main pair, gain 1.0
#pragma once

#include <string>
#include <vector>

namespace song_source {

constexpr int kStepsPerBar = 16;

struct ParameterSetting {
    std::string name;
    enum class Unit { none, milliseconds, hertz } unit = Unit::none;
    double value = 0;
    int line = 0;
};

struct DeviceSpec {
    std::string name;
    int type = 0;        // a type code of synth/device_kinds.h
    std::string sample;  // samplers: the sample block's name
    std::vector<ParameterSetting> parameters;
    int line = 0;
};

// One event of a phrase, in steps from the phrase's start.
struct PhraseEvent {
    int step = 0;
    bool on = true;
    int note = 0;
    int velocity = 0;       // note-ons only
    bool afterOns = false;  // a slide's release: sent after the note-ons of its step
};

struct Phrase {
    std::string name;
    int steps = 0;
    std::vector<PhraseEvent> events;
    int line = 0;
};

struct Placement {
    int phrase = -1;  // index into the phrases; -1 for a rest
    int startStep = 0;
    int transpose = 0;
    int line = 0;
};

struct PatternSpec {
    std::string name;
    std::vector<Placement> placements;
    int line = 0;
};

struct TrackSpec {
    std::string name;
    float gain = 1.0f;
    std::vector<int> chain;  // device indices
    int pattern = -1;
    std::vector<int> inputs;  // earlier track indices, summed into the main pair at gain 1.0
    int line = 0;
};

struct SongSpec {
    int tempo = 120;
    int sampleRate = 44100;
    double lengthSeconds = 0;
    std::vector<DeviceSpec> devices;
    std::vector<Phrase> phrases;
    std::vector<PatternSpec> patterns;
    std::vector<TrackSpec> tracks;
};

// Parses the whole source. On failure returns false with "FILE:LINE: what is wrong".
bool parseSongText(const std::string& text, const std::string& fileName, SongSpec* song, std::string* error);

}  // namespace song_source
