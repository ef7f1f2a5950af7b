// The song's measures as music on made-up signals whose figures are known: tones of chosen
// level and pitch laid into the sections, a burst after a line, silence.
#include "song_goals/song_goals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr double kPi = 3.14159265358979323846;

// A sine of `amplitude` at `hz` added over [from, to) seconds to both channels.
void addTone(TrackAudio* t, double hz, double amplitude, double from, double to) {
    for (size_t i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate); ++i) {
        const float v = static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / kRate));
        t->left[i] += v, t->right[i] += v;
    }
}

TrackAudio silentTrack() {
    TrackAudio t;
    t.left.assign(152 * kRate, 0.0f);
    t.right.assign(152 * kRate, 0.0f);
    return t;
}

// Eight tracks and the master, which is their sum in 16 bits, as long as the tracks.
struct Mix {
    std::vector<TrackAudio> tracks = std::vector<TrackAudio>(9, silentTrack());

    std::vector<int16_t> master() const {
        std::vector<int16_t> out(2 * tracks[0].left.size());
        for (size_t i = 0; i < out.size() / 2; ++i)
            for (int c = 0; c < 2; ++c) {
                double sum = 0;
                for (size_t t = 0; t + 1 < tracks.size(); ++t) sum += (c ? tracks[t].right : tracks[t].left)[i];
                out[2 * i + c] = static_cast<int16_t>(std::lround(sum * 32767));
            }
        return out;
    }
};

const song_goals::Section& section(const song_goals::Figures& f, double from) {
    for (const song_goals::Section& s : f.sections)
        if (s.from == from) return s;
    return f.sections.back();
}

TEST(SongGoals, MeasuresWhatTheyName) {
    Mix mix;
    TrackAudio& bass = mix.tracks[0];
    TrackAudio& pad = mix.tracks[1];
    TrackAudio& lead = mix.tracks[song_goals::kLeadTrack];
    // Pitches that share no zero with the sample grid, so only true silence counts as such.
    addTone(&bass, 47, 0.1, 10, 152);   // under everything from the sting on
    addTone(&pad, 431, 0.1, 10, 152);   // as strong as the bass, above 100 Hz
    addTone(&pad, 1009, 0.05, 32, 48);  // the rival in the lead's band, 6 dB under the lead
    addTone(&lead, 1201, 0.1, 32, 48);
    addTone(&lead, 1499, 0.1, 64, 80);
    addTone(&pad, 2003, 0.4, 48.1, 48.15);  // a burst just after the 48 s line
    const song_goals::Figures f = song_goals::measure(mix.master(), mix.tracks, kRate);

    ASSERT_EQ(f.sections.size(), 12u);
    EXPECT_EQ(section(f, 0).silence, 1.0);  // nothing plays before 10 s
    EXPECT_LT(section(f, 16).silence, 0.001);
    EXPECT_NEAR(section(f, 16).subShare, 0.5, 0.01);
    EXPECT_NEAR(section(f, 0).subShare, 0.0, 1e-9);

    EXPECT_FALSE(section(f, 16).leadPlays);
    ASSERT_TRUE(section(f, 32).leadPlays);
    ASSERT_EQ(section(f, 32).trackBandDb.size(), 8u);
    EXPECT_NEAR(section(f, 32).trackBandDb[song_goals::kLeadTrack], -20.0, 0.1);  // a sine of 0.1
    EXPECT_NEAR(section(f, 32).leadBandDb - section(f, 32).otherBandDb, 6.02, 0.1);
    EXPECT_EQ(section(f, 32).loudestOther, 1);

    // In mean squares the bar before 48 s holds 0.005 from each of the four tones (the rival's
    // 0.00125); the 50 ms after it lose the lead and the rival and gain the burst's 0.08.
    // The loudest 50 ms of steady tones reads up to 0.2 dB high: 47 Hz is no whole number of
    // cycles in 50 ms.
    ASSERT_EQ(f.accents.size(), 9u);
    EXPECT_EQ(f.accents[2].line, 48);
    EXPECT_NEAR(f.accents[2].db, 10 * std::log10(0.09 / 0.01625), 0.25);
    EXPECT_NEAR(f.accents[3].db, 10 * std::log10(1.5), 0.25);  // at 64 s the lead joins bass and pad
    EXPECT_NEAR(f.accents[0].db, 0.0, 0.25);                   // nothing changes at 16 s

    EXPECT_LT(f.newIdeaCorrelation, 0.9);  // a different tone in 64-80 than in 32-48
    EXPECT_GT(f.newIdeaCorrelation, 0.3);  // over the same bass and pad
}

TEST(SongGoals, GoalsFailWhereTheFiguresFallShort) {
    Mix mix;
    addTone(&mix.tracks[song_goals::kLeadTrack], 1000, 0.1, 32, 48);
    addTone(&mix.tracks[song_goals::kLeadTrack], 1000, 0.1, 64, 80);  // 64-80 repeats 32-48
    const std::vector<song_goals::Goal> goals = song_goals::goals(song_goals::measure(mix.master(), mix.tracks, kRate));
    auto goal = [&](const std::string& start) {
        for (const song_goals::Goal& g : goals)
            if (g.what.rfind(start, 0) == 0) return g;
        ADD_FAILURE() << "no goal " << start;
        return song_goals::Goal{};
    };
    // Only the lead sounds, in 32-48 and 64-80 s: clear in its band, resting from 80 s on,
    // but a silent drop over a silent sting is no drop, 64-80 repeats 32-48, and nothing
    // returns at 128 s or rings at the end.
    EXPECT_TRUE(goal("32-48 s lead over").holds);
    EXPECT_TRUE(goal("64-80 s lead over").holds);
    EXPECT_NEAR(goal("the lead's longest rest").figure, 48.0, 0.2);  // from 80 s on
    EXPECT_TRUE(goal("the lead's longest rest").holds);
    EXPECT_FALSE(goal("the drop over the sting").holds);
    EXPECT_GT(goal("64-80 s against 32-48 s").figure, 0.99);
    EXPECT_FALSE(goal("64-80 s against 32-48 s").holds);
    EXPECT_FALSE(goal("the lead back in 128-144 s").holds);
    EXPECT_FALSE(goal("the last chord").holds);
    EXPECT_FALSE(goal("the half-second pops").holds);
}

// A sine whose level swings by `depth` (0..1) `rate` times a second.
void addWobble(TrackAudio* t, double hz, double amplitude, double depth, double rate, double from, double to) {
    for (size_t i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate); ++i) {
        const double swing = 1 - depth * 0.5 * (1 + std::sin(2 * kPi * rate * i / kRate));
        const float v = static_cast<float>(amplitude * swing * std::sin(2 * kPi * hz * i / kRate));
        t->left[i] += v, t->right[i] += v;
    }
}

TEST(SongGoals, FindsTheArcTheBeatingTheRestsAndThePops) {
    Mix mix;
    TrackAudio& pad = mix.tracks[song_goals::kPadTrack];
    TrackAudio& lead = mix.tracks[song_goals::kLeadTrack];
    TrackAudio& choir = mix.tracks[song_goals::kChoirTrack];
    // In 16-32 s the low octave as strong as the low mids.
    addTone(&mix.tracks[0], 59, 0.05, 16, 32);
    addTone(&pad, 211, 0.05, 16, 32);
    // The pad steady, but for two bars whose level swings from full to a tenth once a second.
    addTone(&pad, 331, 0.05, 0, 100);
    addWobble(&pad, 331, 0.05, 0.9, 1, 100, 104);
    // The lead plays 32-48, 64-80 and 100-130 s: its longest rest in 40-128 s is 20 s from 80.
    for (double from : {32.0, 64.0, 100.0}) addTone(&lead, 601, 0.1, from, from == 100 ? 130 : from + 16);
    // The choir 5 Hz from the lead within 10 dB for two seconds; 5 Hz away but 20 dB under,
    // and 20 Hz away, in two more: those do not beat audibly.
    addTone(&choir, 606, 0.05, 40, 42);
    addTone(&choir, 606, 0.01, 44, 45);
    addTone(&choir, 621, 0.1, 46, 47);
    // Clicks under 24 of the 32 half-second pops in 64-80 s, half on the kick, half on the
    // snare, each 20 ms late.
    for (int pop = 0; pop < 24; ++pop)
        addTone(&mix.tracks[pop % 2 ? song_goals::kSnareTrack : song_goals::kKickTrack], 150, 0.3, 64.02 + 0.5 * pop,
                64.05 + 0.5 * pop);
    const song_goals::Figures f = song_goals::measure(mix.master(), mix.tracks, kRate);

    EXPECT_NEAR(section(f, 16).lowEndDb, 0.0, 0.5);
    EXPECT_GT(f.padSwingDb, 4.0);
    EXPECT_GE(f.padSwingAt, 100);
    EXPECT_LT(f.padSwingAt, 104);
    EXPECT_NEAR(f.leadRest, 20.0, 0.15);
    EXPECT_NEAR(f.leadRestAt, 80.0, 0.15);
    EXPECT_EQ(f.beatingSeconds, 2);
    EXPECT_EQ(f.firstBeatingAt, 40);
    EXPECT_EQ(f.pops, 32);
    EXPECT_EQ(f.popsCovered, 24);
}

TEST(SongGoals, TheLoudnessRangeSpansTheQuietAndTheLoudHalf) {
    Mix mix;
    addTone(&mix.tracks[0], 997, 0.03, 0, 76);
    addTone(&mix.tracks[0], 997, 0.0949, 76, 152);  // 10 dB louder
    const song_goals::Figures f = song_goals::measure(mix.master(), mix.tracks, kRate);
    EXPECT_NEAR(f.loudnessRange, 10.0, 0.2);
    EXPECT_NEAR(section(f, 80).loudness - section(f, 48).loudness, 10.0, 0.2);
}

TEST(SongGoals, ASteadyPadAndASilentChoirHoldTheirGoals) {
    Mix mix;
    addTone(&mix.tracks[song_goals::kPadTrack], 331, 0.05, 0, 152);
    addTone(&mix.tracks[song_goals::kLeadTrack], 601, 0.1, 32, 48);
    const song_goals::Figures f = song_goals::measure(mix.master(), mix.tracks, kRate);
    EXPECT_LT(f.padSwingDb, 0.1);
    EXPECT_EQ(f.beatingSeconds, 0);
    EXPECT_EQ(f.popsCovered, 0);
    EXPECT_NEAR(f.endDb, 20 * std::log10(0.05 / std::sqrt(2.0)), 0.1);
}

TEST(SongGoals, ASongShorterThanTheShowLeavesItsLastSectionsEmpty) {
    Mix mix;
    for (TrackAudio& t : mix.tracks) t.left.resize(20 * kRate), t.right.resize(20 * kRate);
    addTone(&mix.tracks[0], 47, 0.1, 0, 20);
    const song_goals::Figures f = song_goals::measure(mix.master(), mix.tracks, kRate);
    ASSERT_EQ(f.sections.size(), 12u);
    EXPECT_NEAR(f.sections[3].subShare, 1.0, 0.01);  // 16-20 s of a 47 Hz tone
    EXPECT_EQ(f.sections[4].silence, 0.0);
    EXPECT_FALSE(f.sections[4].leadPlays);
    EXPECT_EQ(f.accents.back().db, 0.0);
}

}  // namespace
