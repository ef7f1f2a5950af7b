// The whole show as the audience sees it: a frame every two seconds, from 0.5 s to 152.5 s,
// and every one of them shows a picture rather than a black screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "capture/image.h"
#include "capture/show_capture.h"

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 90;

// A pixel counts as lit when a channel clears the dark end of the range; a frame shows a
// picture when a few tens of pixels are lit (the dial's first thin arc is more than that).
constexpr int kLitChannel = 24;
constexpr uint32_t kLitPixels = 20;

uint32_t litPixels(const Image& frame) {
    uint32_t lit = 0;
    for (size_t i = 0; i < frame.rgba.size(); i += 4)
        if (std::max({frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]}) >= kLitChannel) ++lit;
    return lit;
}

TEST(WholeShow, EveryTwoSecondsThereIsAPicture) {
    // The show's tree is never torn down; it stays reachable until the process ends.
    static ShowCapture* capture = new ShowCapture();
    std::string error;
    ASSERT_TRUE(capture->open(kWidth, kHeight, {}, &error)) << error;
    for (int i = 0; i <= 76; ++i) {
        const float t = 0.5f + 2.0f * static_cast<float>(i);
        const uint32_t lit = litPixels(capture->frameAt(t));
        EXPECT_GE(lit, kLitPixels) << "at " << t << " s the frame is black (" << lit << " lit pixels)";
    }
}

}  // namespace
