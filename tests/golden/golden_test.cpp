// Golden images: a few show times rendered offscreen and compared with committed references
// made by vexlit-capture (see regenerate.sh). Small driver differences are tolerated; a
// changed picture is not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "capture/image.h"
#include "capture/show_capture.h"

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;

struct Golden {
    float time;
    const char* file;
};

// The dial drawing on, the flash under the glow, the tree in the glow, the fade to black.
constexpr Golden kGoldens[] = {
    {5.0f, "dial_5s.png"},
    {16.5f, "flash_16_5s.png"},
    {140.0f, "tree_140s.png"},
    {153.5f, "fade_153_5s.png"},
};

struct Difference {
    int maxChannel = 0;
    double meanChannel = 0;
    double differingPixels = 0;  // fraction with any channel off by more than 16
};

Difference compare(const Image& a, const Image& b) {
    Difference d;
    uint64_t total = 0;
    uint64_t differing = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int pixelMax = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            total += static_cast<uint64_t>(delta);
            pixelMax = std::max(pixelMax, delta);
        }
        d.maxChannel = std::max(d.maxChannel, pixelMax);
        if (pixelMax > 16) ++differing;
    }
    d.meanChannel = static_cast<double>(total) / static_cast<double>(a.rgba.size() / 4 * 3);
    d.differingPixels = static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
    return d;
}

ShowCapture& capture() {
    static ShowCapture* shared = [] {
        auto* c = new ShowCapture();
        std::string error;
        if (!c->open(kWidth, kHeight, {}, &error)) ADD_FAILURE() << error;
        return c;
    }();
    return *shared;
}

TEST(Golden, ShowTimesMatchTheirReferences) {
    for (const Golden& golden : kGoldens) {
        Image reference;
        std::string error;
        ASSERT_TRUE(readPng(std::string(VEXLIT_GOLDEN_DIR) + "/" + golden.file, &reference, &error)) << error;
        const Image frame = capture().frameAt(golden.time);
        ASSERT_EQ(frame.width, reference.width);
        ASSERT_EQ(frame.height, reference.height);
        const Difference d = compare(frame, reference);
        EXPECT_LT(d.meanChannel, 1.0) << golden.file;
        EXPECT_LT(d.differingPixels, 0.005) << golden.file;
    }
}

TEST(Golden, TheSameTimeGivesTheSamePixels) {
    const Image first = capture().frameAt(140.0f);
    capture().frameAt(20.0f);
    const Image again = capture().frameAt(140.0f);
    EXPECT_EQ(first.rgba, again.rgba);
}

TEST(Golden, ReferencesAreNotBlank) {
    // A reference that is all black would pass against a show that draws nothing.
    for (const Golden& golden : {kGoldens[0], kGoldens[2]}) {
        Image reference;
        std::string error;
        ASSERT_TRUE(readPng(std::string(VEXLIT_GOLDEN_DIR) + "/" + golden.file, &reference, &error)) << error;
        int brightest = 0;
        for (size_t i = 0; i < reference.rgba.size(); i += 4) brightest = std::max<int>(brightest, reference.rgba[i]);
        EXPECT_GT(brightest, 100) << golden.file;
    }
}

}  // namespace
