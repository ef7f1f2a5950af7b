// How the built-in song sounds, measured on a whole render through the pool: loudness near
// -14 LUFS, true peak at most -1 dBTP, nothing clipped, no DC, and no stretch of 2 s that
// falls near silence before the fade. ffmpeg's ebur128 filter confirms loudness and peak.
// Its goals as music hold on the same render, with the figures `vexlit-audio report` prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/song.h"
#include "offline_render/song_render.h"
#include "offline_render/sound_measures.h"
#include "song_goals/song_goals.h"
#include "wav_io/wav_file.h"

namespace {

// "I:" and "Peak:" of ffmpeg's ebur128 summary for a WAV file; false without ffmpeg.
bool ffmpegLoudness(const std::string& wav, double* integrated, double* peak) {
    const std::string command = "ffmpeg -hide_banner -nostats -i '" + wav +
                                "' -af ebur128=peak=true:framelog=verbose -f null - 2>&1 | "
                                "sed -n '/Summary/,$p' | grep -E 'I:|Peak:'";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return false;
    char line[256];
    int found = 0;
    while (std::fgets(line, sizeof line, out) != nullptr) {
        found += std::sscanf(line, " I: %lf", integrated);
        found += std::sscanf(line, " Peak: %lf", peak);
    }
    return pclose(out) == 0 && found == 2;
}

// The built-in song rendered once for the suite, with each track's own output.
class SongQuality : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        LoadedSong loaded;
        std::string error;
        ASSERT_TRUE(loadSong("", 3, &loaded, &error)) << error;
        renderSong(*loaded.song, "quality test", &samples_, &details_);
        rate_ = loaded.song->sampleRate();
    }
    static void TearDownTestSuite() {
        samples_ = {};
        details_ = {};
    }

    static std::vector<int16_t> samples_;
    static RenderDetails details_;
    static int rate_;
};

std::vector<int16_t> SongQuality::samples_;
RenderDetails SongQuality::details_;
int SongQuality::rate_ = 0;

}  // namespace

TEST_F(SongQuality, MeetsItsGoals) {
    const std::vector<int16_t>& samples = samples_;
    const int rate = rate_;
    std::string error;

    const double loudness = integratedLoudness(samples, rate);
    EXPECT_NEAR(loudness, -14.0, 1.0);
    for (int channel = 0; channel < 2; ++channel) {
        const ChannelMeasures m = measureChannel(samples, channel);
        EXPECT_LE(m.truePeakDb, -1.0) << "channel " << channel;
        EXPECT_EQ(m.clippedSamples, 0) << "channel " << channel;
        EXPECT_LE(std::abs(m.dcOffset), 0.001) << "channel " << channel;
    }

    // Every 2 s is above -50 dBFS: the last chord rings on to the end, and has rung out by
    // then rather than being cut off.
    const QuietestWindow quiet = quietestWindow(samples, rate, 2.0, 0.0, 152.0);
    EXPECT_GT(quiet.levelDb, -50.0) << "at " << quiet.startSeconds << " s";
    EXPECT_LT(quietestWindow(samples, rate, 0.05, 151.95, 152.0).levelDb, -40.0);

    // Named after the process: another build's run of this test may write beside it.
    const std::string wav = ::testing::TempDir() + "song-quality-" + std::to_string(getpid()) + ".wav";
    ASSERT_TRUE(wav_io::writeWav(wav, samples, 2, static_cast<uint32_t>(rate), error)) << error;
    double integrated = 0, peak = 0;
    const bool measured = ffmpegLoudness(wav, &integrated, &peak);
    std::remove(wav.c_str());
    ASSERT_TRUE(measured) << "ffmpeg with the ebur128 filter is needed";
    EXPECT_NEAR(integrated, -14.0, 1.0);
    EXPECT_LE(peak, -1.0);
    EXPECT_NEAR(integrated, loudness, 0.2);
}

TEST_F(SongQuality, HoldsItsGoalsAsMusic) {
    ASSERT_FALSE(samples_.empty());
    const song_goals::Figures figures = song_goals::measure(samples_, details_.tracks, rate_);
    const std::vector<song_goals::Goal> goals = song_goals::goals(figures);
    // Eleven for the arc, sub-bass for the eight sections from 16 s, the lead in the six it
    // plays (it rests in 96-112 s), the low end in five, the pad, the choir, silence in the
    // eleven before 144 s, nine accents, the new idea, the lead's rest and return, the pops
    // and the end.
    ASSERT_EQ(goals.size(), 11u + 8 + 6 + 5 + 2 + 11 + 9 + 1 + 2 + 1 + 1);
    for (const song_goals::Goal& goal : goals) EXPECT_TRUE(goal.holds) << goal.what << ": " << goal.figure;
}
