// The whole show captured at 160x90 and 30 frames a second, measured section by section: every
// section keeps a good share of the frame lit, hardly a frame goes nearly black, the busy middle
// is balanced between its thirds, and the motion from 32 s on follows the beat or the bar.
#include <gtest/gtest.h>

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

struct Capture {
    std::vector<FrameFigures> frames;  // frame i at i / kFps seconds
};

size_t frameAt(double t) { return static_cast<size_t>(t * kFps + 0.5); }

// The section's frames' figures, averaged, and its motion signal.
struct SectionFigures {
    double lit = 0, left = 0, right = 0, top = 0, bottom = 0, beatOrBar = 0;
};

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
        motion.push_back(frame.motion);
    }
    const double n = static_cast<double>(motion.size());
    for (double* v : {&f.lit, &f.left, &f.right, &f.top, &f.bottom}) *v /= n;
    f.beatOrBar = beatOrBarPower(motion, kFps, kBar, kBeat);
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
        std::printf("section     lit   left  right    top bottom  beat/bar\n");
        for (const Section& s : kSections) {
            const SectionFigures f = sectionFigures(*c, s);
            std::printf("%3.0f-%3.0f s %5.1f%% %5.1f%% %5.1f%% %5.1f%% %5.1f%% %8.1fx\n", s.from, s.to, 100 * f.lit,
                        100 * f.left, 100 * f.right, 100 * f.top, 100 * f.bottom, f.beatOrBar);
        }
        return c;
    }();
    return *shared;
}

TEST(ShowPictures, EverySectionKeepsTheFrameLit) {
    for (const Section& s : kSections)
        EXPECT_GE(sectionFigures(show(), s).lit, kLeastLitShare) << s.from << " to " << s.to << " s";
}

TEST(ShowPictures, HardlyAFrameIsNearlyBlack) {
    const Capture& c = show();
    ASSERT_FALSE(c.frames.empty());
    size_t frames = 0, dark = 0;
    for (size_t i = frameAt(16.5); i <= frameAt(152.5) && i < c.frames.size(); ++i, ++frames) {
        if (c.frames[i].lit >= kNearBlack) continue;
        ++dark;
        std::printf("nearly black at %.3f s: %.2f%% lit\n", static_cast<double>(i) / kFps, 100 * c.frames[i].lit);
    }
    EXPECT_LE(static_cast<double>(dark), kMostNearBlackFrames * static_cast<double>(frames))
        << dark << " of " << frames << " frames";
    // The impact at 64 s lands on a picture.
    EXPECT_GE(c.frames[frameAt(64)].lit, kNearBlack);
}

TEST(ShowPictures, TheBusyMiddleIsBalanced) {
    for (const Section& s : {Section{48, 64}, Section{64, 80}, Section{80, 96}}) {
        const SectionFigures f = sectionFigures(show(), s);
        EXPECT_LE(imbalance(f.left, f.right), kMostImbalance) << "left and right thirds, " << s.from << " s";
        EXPECT_LE(imbalance(f.top, f.bottom), kMostImbalance) << "top and bottom thirds, " << s.from << " s";
    }
}

TEST(ShowPictures, MotionFollowsTheBeatOrTheBar) {
    for (const Section& s : kSections) {
        if (s.from < 32) continue;
        EXPECT_GE(sectionFigures(show(), s).beatOrBar, kLeastBeatOrBarPower) << s.from << " to " << s.to << " s";
    }
}

}  // namespace
