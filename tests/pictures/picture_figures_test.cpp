// The measures the show's picture test judges by, on small made-up frames and signals.
#include "picture_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Fills a rectangle with one opaque colour; x1 and y1 are exclusive and must lie within the image.
void paint(Image& image, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, uint8_t r, uint8_t g, uint8_t b) {
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
}

TEST(PictureFigures, LitSharesByThirds) {
    // Left third grey 16 (just above 6 % of white), middle third grey 15 (just below), right
    // third pure blue (grey 11 %) but for its bottom row, which is black.
    Image frame(9, 3);
    paint(frame, 0, 3, 0, 3, 16, 16, 16);
    paint(frame, 3, 6, 0, 3, 15, 15, 15);
    paint(frame, 6, 9, 0, 2, 0, 0, 255);
    paint(frame, 6, 9, 2, 3, 0, 0, 0);
    const FrameFigures f = frameFigures(frame, greyLevels(frame), {});
    // 9 grey pixels and 6 blue ones are lit out of 27.
    EXPECT_FLOAT_EQ(f.lit, 15.0f / 27.0f);
    EXPECT_FLOAT_EQ(f.columns[0], 1.0f);
    EXPECT_FLOAT_EQ(f.columns[1], 0.0f);
    EXPECT_FLOAT_EQ(f.columns[2], 2.0f / 3.0f);
    // The top row has 3 grey and 3 blue lit pixels out of 9; the bottom row keeps only the 3 grey
    // ones.
    EXPECT_FLOAT_EQ(f.bands[0], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(f.bands[2], 1.0f / 3.0f);
    EXPECT_EQ(f.motion, 0.0f);
}

TEST(PictureFigures, MotionIsTheMeanGreyChange) {
    Image black(4, 2);
    paint(black, 0, 4, 0, 2, 0, 0, 0);
    Image half = black;
    paint(half, 0, 2, 0, 2, 255, 255, 255);
    // Half the pixels change by the full range, so the mean is 0.5. The reverse order below gives
    // the same, because brightening and darkening both count as positive change.
    EXPECT_FLOAT_EQ(frameFigures(half, greyLevels(half), greyLevels(black)).motion, 0.5f);
    EXPECT_FLOAT_EQ(frameFigures(black, greyLevels(black), greyLevels(half)).motion, 0.5f);
    EXPECT_FLOAT_EQ(frameFigures(half, greyLevels(half), greyLevels(half)).motion, 0.0f);
}

// 16 s at 30 frames a second of a motion made by `at(t)`.
std::vector<float> signal(float (*at)(double)) {
    std::vector<float> motion;
    // 480 samples span exactly 8 bars of 2 s, so the bar and its harmonics fall on whole bins.
    for (int i = 0; i < 480; ++i) motion.push_back(at(i / 30.0));
    return motion;
}

// The swell repeats 32 times in the signal and the surge 8 times, both on counted bins. The 0.7 s
// pulse repeats about 22.9 times, close to bin 24 but not on it. The limits of 30 and 8 leave a
// wide gap between the two kinds.
TEST(PictureFigures, BeatOrBarPowerTellsTheBeatFromTheRest) {
    struct Case {
        const char* what;
        float (*at)(double);
        bool onTheBeat;
    };
    const Case cases[] = {
        {"a swell on every beat", [](double t) { return static_cast<float>(std::exp(-6 * std::fmod(t, 0.5))); }, true},
        {"a surge once a bar", [](double t) { return static_cast<float>(std::fmod(t, 2.0) < 0.3 ? 1 : 0); }, true},
        {"a pulse every 0.7 s, off the tempo",
         [](double t) { return static_cast<float>(std::exp(-6 * std::fmod(t, 0.7))); }, false},
        {"flicker with no period",
         [](double t) {
             // Recovers the sample index from the time; adding 0.5 keeps a product just under a
             // whole number from being cut to the index before. Hashing the index gives the same
             // flicker on each run.
             uint32_t s = static_cast<uint32_t>(t * 30 + 0.5) * 2654435761u;
             s ^= s >> 13;
             s *= 1274126177u;
             // The upper 24 bits over 2^24 give a value from 0 to just under 1, and a float holds
             // 24 bits exactly.
             return static_cast<float>(s >> 8) / 16777216.0f;
         },
         false},
    };
    for (const Case& c : cases) {
        const double power = beatOrBarPower(signal(c.at), 30, 2, 0.5);
        if (c.onTheBeat)
            EXPECT_GT(power, 30) << c.what;
        else
            EXPECT_LT(power, 8) << c.what;
    }
    // 0.25 and its mean are exact in binary, so every deviation is zero and the result can be
    // compared with exactly 0.
    EXPECT_EQ(beatOrBarPower(std::vector<float>(480, 0.25f), 30, 2, 0.5), 0) << "no motion, no power";
}

TEST(PictureFigures, ImbalanceIsTheLargerShareOverTheSmaller) {
    EXPECT_DOUBLE_EQ(imbalance(0.3, 0.1), 3.0);
    EXPECT_DOUBLE_EQ(imbalance(0.1, 0.3), 3.0);
    EXPECT_GT(imbalance(0.2, 0.0), 1000.0);
}

}  // namespace
