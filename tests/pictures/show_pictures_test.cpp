// The whole show captured at 160x90 and 30 frames a second, measured section by section: every
// section keeps a good share of the frame lit and of figure, hardly a frame goes nearly black or
// empty, the busy middle is full and balanced between its thirds, the sky is lit after the second
// flash, the first flash fades without a step, the finale's red pulse stops with the kick, and
// the motion from 32 s on follows the beat or the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/show_capture.h"
#include "picture_figures.h"

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 90;
constexpr double kFps = 30;
constexpr double kBar = 2;
constexpr double kBeat = 0.5;

struct Section {
    double from, to;
};

// The storyboard's sections.
constexpr Section kSections[] = {{0, 16}, {16, 32}, {32, 48}, {48, 64}, {64, 80}, {80, 96}, {96, 128}, {128, 154}};

constexpr double kLeastLitShare = 0.08;
// A frame with less than this share lit reads as a black screen.
constexpr double kNearBlack = 0.01;
constexpr double kMostNearBlackFrames = 0.005;
constexpr double kMostImbalance = 2.5;
constexpr double kLeastBeatOrBarPower = 15;
// A frame with less than this share of figure reads as an empty one.
constexpr double kNearlyEmpty = 0.02;
constexpr double kMostNearlyEmptyFrames = 0.01;
// Black and empty frames are counted from 16.5 s to 152.5 s, the frame at 152.5 s included.
constexpr double kJudgedFrom = 16.5;
constexpr double kJudgedTo = 152.5 + 0.5 / kFps;

struct Capture {
    std::vector<FrameFigures> frames;  // frame i at i / kFps seconds
};

size_t frameAt(double t) { return static_cast<size_t>(t * kFps + 0.5); }

// The section's frames' figures, averaged, and its motion signal.
struct SectionFigures {
    double lit = 0, left = 0, right = 0, top = 0, bottom = 0, beatOrBar = 0;
    double figure = 0, figureColumns[3] = {0, 0, 0};
    double reach = 0;  // the least share of the frame holding figure at some moment of a bar
};

// Figure in the middle third as a share of all figure.
double middleShare(const SectionFigures& f) {
    const double all = f.figureColumns[0] + f.figureColumns[1] + f.figureColumns[2];
    return all > 0 ? f.figureColumns[1] / all : 0;
}

SectionFigures sectionFigures(const Capture& c, const Section& s) {
    SectionFigures f;
    std::vector<float> motion;
    for (size_t i = frameAt(s.from); i < frameAt(s.to) && i < c.frames.size(); ++i) {
        const FrameFigures& frame = c.frames[i];
        f.lit += frame.lit;
        f.left += frame.columns[0];
        f.right += frame.columns[2];
        f.top += frame.bands[0];
        f.bottom += frame.bands[2];
        f.figure += frame.figure;
        for (int k = 0; k < 3; ++k) f.figureColumns[k] += frame.figureColumns[k];
        motion.push_back(frame.motion);
    }
    const double n = static_cast<double>(motion.size());
    for (double* v : {&f.lit, &f.left, &f.right, &f.top, &f.bottom, &f.figure, &f.figureColumns[0], &f.figureColumns[1],
                      &f.figureColumns[2]})
        *v /= n;
    f.beatOrBar = beatOrBarPower(motion, kFps, kBar, kBeat);
    f.reach = 1;
    for (double bar = s.from; bar + kBar <= s.to + 1e-9; bar += kBar) {
        std::vector<const std::vector<bool>*> masks;
        for (size_t i = frameAt(bar); i < frameAt(bar + kBar) && i < c.frames.size(); ++i)
            masks.push_back(&c.frames[i].figureMask);
        f.reach = std::min(f.reach, figureReach(masks));
    }
    return f;
}

// Captured once for all the tests of the process; prints the figures the tests judge.
const Capture& show() {
    static const Capture* shared = [] {
        auto* c = new Capture();
        // The show's tree is never torn down; it stays reachable until the process ends.
        static ShowCapture* capture = new ShowCapture();
        std::string error;
        if (!capture->open(kWidth, kHeight, {}, &error)) {
            ADD_FAILURE() << error;
            return c;
        }
        std::vector<float> previous;
        for (size_t i = 0; static_cast<double>(i) / kFps < capture->endTime(); ++i) {
            const Image frame = capture->frameAt(static_cast<float>(static_cast<double>(i) / kFps));
            std::vector<float> grey = greyLevels(frame);
            c->frames.push_back(frameFigures(frame, grey, previous));
            previous = std::move(grey);
        }
        std::printf("section     lit   left  right    top bottom  beat/bar  figure  thirds of it     bar reach\n");
        for (const Section& s : kSections) {
            const SectionFigures f = sectionFigures(*c, s);
            const double all = f.figureColumns[0] + f.figureColumns[1] + f.figureColumns[2];
            std::printf(
                "%3.0f-%3.0f s %5.1f%% %5.1f%% %5.1f%% %5.1f%% %5.1f%% %8.1fx  %5.1f%%  %3.0f %3.0f %3.0f %%  "
                "%5.1f%%\n",
                s.from, s.to, 100 * f.lit, 100 * f.left, 100 * f.right, 100 * f.top, 100 * f.bottom, f.beatOrBar,
                100 * f.figure, all > 0 ? 100 * f.figureColumns[0] / all : 0, 100 * middleShare(f),
                all > 0 ? 100 * f.figureColumns[2] / all : 0, 100 * f.reach);
        }
        return c;
    }();
    return *shared;
}

TEST(ShowPictures, EverySectionKeepsTheFrameLit) {
    for (const Section& s : kSections)
        EXPECT_GE(sectionFigures(show(), s).lit, kLeastLitShare) << s.from << " to " << s.to << " s";
}

// The frames from `from` s to before `to` s, and those of them whose `share` falls below `floor`,
// each printed with `what` when `print` is set.
struct Shortfall {
    size_t frames = 0, below = 0;
};

Shortfall framesBelow(double from, double to, float FrameFigures::*share, double floor, const char* what, bool print) {
    const Capture& c = show();
    Shortfall s;
    for (size_t i = frameAt(from); i < frameAt(to) && i < c.frames.size(); ++i, ++s.frames) {
        if (c.frames[i].*share >= floor) continue;
        ++s.below;
        if (print) std::printf("%s at %.3f s: %.2f%%\n", what, static_cast<double>(i) / kFps, 100 * c.frames[i].*share);
    }
    return s;
}

TEST(ShowPictures, HardlyAFrameIsNearlyBlack) {
    const Capture& c = show();
    ASSERT_FALSE(c.frames.empty());
    const Shortfall dark = framesBelow(kJudgedFrom, kJudgedTo, &FrameFigures::lit, kNearBlack, "nearly black", true);
    EXPECT_LE(static_cast<double>(dark.below), kMostNearBlackFrames * static_cast<double>(dark.frames))
        << dark.below << " of " << dark.frames << " frames";
    // The impact at 64 s lands on a picture, and from it on the bursts' layers hand over
    // without a single black frame between them.
    EXPECT_GE(c.frames[frameAt(64)].lit, kNearBlack);
    EXPECT_EQ(framesBelow(64.05, 96, &FrameFigures::lit, kNearBlack, "black after the impact", false).below, 0u);
}

TEST(ShowPictures, HardlyAFrameIsNearlyEmpty) {
    ASSERT_FALSE(show().frames.empty());
    const Shortfall empty =
        framesBelow(kJudgedFrom, kJudgedTo, &FrameFigures::figure, kNearlyEmpty, "nearly empty (figure)", true);
    EXPECT_LE(static_cast<double>(empty.below), kMostNearlyEmptyFrames * static_cast<double>(empty.frames))
        << empty.below << " of " << empty.frames << " frames";
}

// 64-80 s: eight layers of bursts fill the frame and spread over all of it from the impact on.
TEST(ShowPictures, TheBurstsFillTheFrameFromTheImpact) {
    const Shortfall sparse = framesBelow(64.05, 80, &FrameFigures::figure, 0.03, "sparse", false);
    std::printf("64-80 s: %zu of %zu frames under 3%% figure\n", sparse.below, sparse.frames);
    EXPECT_LE(static_cast<double>(sparse.below), 0.03 * static_cast<double>(sparse.frames));
    const SectionFigures f = sectionFigures(show(), {64, 80});
    EXPECT_GE(f.figure, 0.12);
    EXPECT_GE(f.reach, 0.5) << "the least share of the frame a bar's bursts reach";
    EXPECT_LE(imbalance(f.figureColumns[0], f.figureColumns[2]), kMostImbalance);
    for (int k : {0, 2}) EXPECT_LE(imbalance(f.figureColumns[k], f.figureColumns[1]), kMostImbalance) << "third " << k;
    EXPECT_GE(middleShare(f), 0.2);
}

// 48-64 s: the chevrons and arrows fill the frame, not only its middle, from the first bar.
TEST(ShowPictures, TheBuildFillsTheFrame) {
    const SectionFigures f = sectionFigures(show(), {48, 64});
    EXPECT_GE(f.figure, 0.18);
    EXPECT_LE(middleShare(f), 0.55);
    EXPECT_LE(middleShare(sectionFigures(show(), {48, 50})), 0.55) << "the first bar";
}

// The bands behind the trees light the sky soon after the second flash.
TEST(ShowPictures, TheSkyIsLitAfterTheSecondFlash) {
    const Capture& c = show();
    double lit = 0, frames = 0;
    for (size_t i = frameAt(96.6); i < frameAt(102) && i < c.frames.size(); ++i, ++frames)
        lit += c.frames[i].litAboveTheGround;
    ASSERT_GT(frames, 0);
    std::printf("96.6-102 s: top three quarters %.1f%% lit\n", 100 * lit / frames);
    EXPECT_GE(lit / frames, 0.3);
}

// The first flash fades smoothly: no frame darkens the ground much faster than the frames before.
TEST(ShowPictures, TheFirstFlashFadesWithoutAStep) {
    const Capture& c = show();
    ASSERT_GT(c.frames.size(), frameAt(18.5));
    auto drop = [&](size_t i) { return static_cast<double>(c.frames[i - 1].median - c.frames[i].median); };
    for (size_t i = frameAt(16.2) + 3; i <= frameAt(18.5); ++i) {
        // Over the last three frames, so that a grey level held for a frame does not count as a halt.
        const double dropBefore = std::max({drop(i - 1), drop(i - 2), drop(i - 3), 0.0});
        EXPECT_LE(drop(i), 2 * dropBefore + 2.5 / 255) << "at " << static_cast<double>(i) / kFps << " s";
    }
}

// The finale's red ground pulses with the kick on every beat from 128 s and stands still once the
// kick stops at 144 s: how far the ground's grey swings within a beat, on average.
TEST(ShowPictures, TheFinalePulseStopsWithTheKick) {
    const Capture& c = show();
    ASSERT_GT(c.frames.size(), frameAt(152.5));
    auto meanSwing = [&](double from, double to) {
        double sum = 0, beats = 0;
        for (double beat = from; beat < to; beat += kBeat, ++beats) {
            float low = 1, high = 0;
            for (size_t i = frameAt(beat); i < frameAt(beat + kBeat); ++i) {
                low = std::min(low, c.frames[i].median);
                high = std::max(high, c.frames[i].median);
            }
            sum += high - low;
        }
        return sum / beats;
    };
    const double withTheKick = meanSwing(130, 144), afterTheKick = meanSwing(144.5, 152.5);
    std::printf("finale: the ground swings %.1f%% a beat with the kick, %.1f%% after it\n", 100 * withTheKick,
                100 * afterTheKick);
    EXPECT_GE(withTheKick, 0.03);
    EXPECT_LE(afterTheKick, withTheKick / 4);
}

TEST(ShowPictures, TheBusyMiddleIsBalanced) {
    for (const Section& s : {Section{48, 64}, Section{64, 80}, Section{80, 96}}) {
        const SectionFigures f = sectionFigures(show(), s);
        EXPECT_LE(imbalance(f.left, f.right), kMostImbalance) << "left and right thirds, " << s.from << " s";
        EXPECT_LE(imbalance(f.top, f.bottom), kMostImbalance) << "top and bottom thirds, " << s.from << " s";
    }
}

TEST(ShowPictures, MotionFollowsTheBeatOrTheBar) {
    for (Section s : kSections) {
        if (s.from < 32) continue;
        // The finale from the bar after its flash, whose one white frame would drown the spectrum,
        // to the end of its kick, after which it stands still.
        if (s.from == 128) s = {130, 144};
        EXPECT_GE(sectionFigures(show(), s).beatOrBar, kLeastBeatOrBarPower) << s.from << " to " << s.to << " s";
    }
}

}  // namespace
