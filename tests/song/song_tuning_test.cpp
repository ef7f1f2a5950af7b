// The built-in song is written around the synth's pitch curve, which is exact on every A,
// sharp between, and jumps just below each A: no vibrato on an A, no slide across an A, and
// no long open fifth on G or D (whose two notes are sharp by different amounts and beat).
// Checked on the stream as the show plays it, every synth track together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/built_in_song.h"
#include "audio/song.h"
#include "audio/song_stream.h"
#include "data/song.h"
#include "device_parameters/device_parameters.h"

namespace {

constexpr int kSynth = 1;
constexpr int64_t kRate = 44100;

bool isA(int note) { return note % 12 == 9; }

struct Note {
    int track, note;
    int64_t on, off;  // frames
};

struct SynthTrack {
    int track;
    bool mono;
    bool vibrato;
};

// A parameter of a synth device by name, from its block in the stream.
float synthParameter(const uint8_t* block, const char* name) {
    const std::vector<std::string> names = deviceParameterNames(kSynth);
    const auto at = std::find(names.begin(), names.end(), name);
    float value = 0;
    std::memcpy(&value, block + 4 * (at - names.begin()), 4);
    return value;
}

// Each device's type and block, as the stream holds them.
struct DeviceBlocks : SongStreamVisitor {
    std::vector<int> types;
    std::vector<const uint8_t*> blocks;
    void device(const StreamDevice& d) {
        types.push_back(d.type);
        blocks.push_back(d.block);
    }
};

// The tracks whose instrument is a synth, with how it plays.
std::vector<SynthTrack> synthTracks(const Song& song) {
    SongCheckResult result;
    SongStreamReader reader{kSong, kSongSize, 0, &result};
    DeviceBlocks devices;
    EXPECT_TRUE(walkSongStream(reader, devices));
    const std::vector<int>& types = devices.types;
    const std::vector<const uint8_t*>& blocks = devices.blocks;
    std::vector<SynthTrack> out;
    for (int t = 0; t < song.trackCount; ++t) {
        const Track& track = song.tracks[t];
        if (track.chainLength == 0 || types[static_cast<size_t>(track.chain[0])] != kSynth) continue;
        const uint8_t* block = blocks[static_cast<size_t>(track.chain[0])];
        out.push_back({t, synthParameter(block, "voice_mode") >= 0.5f, synthParameter(block, "vibrato_depth") > 0});
    }
    return out;
}

// Each note of a track from its pattern, an off closing the earliest open note of its pitch.
std::vector<Note> notesOf(const Song& song, int track) {
    const Pattern& pattern = song.patterns[song.tracks[track].pattern];
    std::vector<Note> notes;
    int64_t time = 0;
    for (int i = 0; i < pattern.eventCount; ++i) {
        const PatternEvent& e = pattern.events[i];
        time += e.delta;
        if (e.kind == PatternEvent::kNoteOn) {
            notes.push_back({track, e.note, time, -1});
            continue;
        }
        for (Note& n : notes)
            if (n.note == e.note && n.off < 0) {
                n.off = time;
                break;
            }
    }
    return notes;
}

std::string at(int64_t frame) { return std::to_string(static_cast<double>(frame) / kRate) + " s"; }

TEST(SongTuning, WrittenAroundThePitchCurve) {
    Song song(builtInSong(), 1);
    const std::vector<SynthTrack> synths = synthTracks(song);
    ASSERT_EQ(synths.size(), 3u);  // bass, pad, lead
    std::vector<Note> all;
    for (const SynthTrack& s : synths) {
        const std::vector<Note> notes = notesOf(song, s.track);
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_FALSE(s.vibrato && isA(notes[i].note))
                << "track " << s.track << ": vibrato on an A at " << at(notes[i].on);
            // A mono voice glides when a note starts while another still sounds.
            if (!s.mono) continue;
            for (size_t j = 0; j < i; ++j) {
                if (notes[j].off <= notes[i].on) continue;
                const int low = std::min(notes[i].note, notes[j].note), high = std::max(notes[i].note, notes[j].note);
                bool crosses = false;
                for (int n = low + 1; n <= high; ++n) crosses |= isA(n);
                EXPECT_FALSE(crosses) << "track " << s.track << ": a slide from " << notes[j].note << " to "
                                      << notes[i].note << " across an A at " << at(notes[i].on);
            }
        }
        all.insert(all.end(), notes.begin(), notes.end());
    }
    ASSERT_GT(all.size(), 500u);

    // A fifth (or a fifth and octaves) from G or from D, held together for a second or more.
    int fifths = 0;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = 0; j < all.size(); ++j) {
            const Note& low = all[i];
            const Note& high = all[j];
            if (high.note <= low.note || (high.note - low.note) % 12 != 7) continue;
            if (low.note % 12 != 7 && low.note % 12 != 2) continue;
            const int64_t together = std::min(low.off, high.off) - std::max(low.on, high.on);
            if (together < kRate) continue;
            ++fifths;
            ADD_FAILURE() << "notes " << low.note << " (track " << low.track << ") and " << high.note << " (track "
                          << high.track << ") sound together for " << at(together) << " from "
                          << at(std::max(low.on, high.on));
        }
    EXPECT_EQ(fifths, 0);
}

}  // namespace
