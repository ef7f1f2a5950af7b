// The picture's 16:9 rectangle on screens of other shapes, square pixels or not.
#include "show/picture_frame.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureFrame, IsTheLargestCentred16By9RectangleOfTheDrawable) {
    const struct {
        uint32_t width, height;
        ScreenShape shape;
        PictureFrame expected;
    } cases[] = {
        {1280, 720, {}, {0, 0, 1280, 720, 16.0f / 9.0f}},
        {1, 1, {}, {0, 0, 1, 1, 1.0f}},
        {1024, 768, {}, {0, 96, 1024, 576, 1024.0f / 576.0f}},
        // The work area under a panel: bars of 35 and 36 pixels at the sides.
        {1920, 1040, {}, {35, 0, 1849, 1040, 1849.0f / 1040.0f}},
        {2560, 1080, {}, {320, 0, 1920, 1080, 16.0f / 9.0f}},
        {1081, 1920, {}, {0, 656, 1081, 608, 1081.0f / 608.0f}},
        {1920, 1200, {}, {0, 60, 1920, 1080, 16.0f / 9.0f}},
        // A mode of another shape on a 16:9 screen fills it; the pixels are wider than high.
        {1024, 768, {16, 9}, {0, 0, 1024, 768, 16.0f / 9.0f}},
        // 1920 x 1080 on a 4:3 projector: the picture is three quarters of the height.
        {1920, 1080, {4, 3}, {0, 135, 1920, 810, 16.0f / 9.0f}},
        {1280, 1024, {21, 9}, {152, 0, 975, 1024, 16.0f / 9.0f}},
        // As the mode's own shape, the same as square pixels.
        {1024, 768, {4, 3}, {0, 96, 1024, 576, 1024.0f / 576.0f}},
    };
    for (const auto& c : cases) {
        const PictureFrame frame = pictureFrame(c.width, c.height, c.shape);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                                 std::to_string(c.shape.width) + ":" + std::to_string(c.shape.height);
        EXPECT_EQ(frame.x, c.expected.x) << what;
        EXPECT_EQ(frame.y, c.expected.y) << what;
        EXPECT_EQ(frame.width, c.expected.width) << what;
        EXPECT_EQ(frame.height, c.expected.height) << what;
        EXPECT_NEAR(frame.aspect, c.expected.aspect, 2e-3f) << what;
        // The bars split evenly but for an odd pixel.
        EXPECT_LE(c.width - frame.width - 2 * frame.x, 1u) << what;
        EXPECT_LE(c.height - frame.height - 2 * frame.y, 1u) << what;
    }
}

TEST(PictureFrame, AtAnExact16By9SizeTheAspectIsTheDrawablesOwn) {
    // Bit for bit what the show handed its items before it letterboxed.
    for (uint32_t height : {90u, 180u, 720u, 1080u, 2160u}) {
        const uint32_t width = height * 16 / 9;
        const PictureFrame frame = pictureFrame(width, height, {});
        EXPECT_EQ(frame.aspect, static_cast<float>(width) / static_cast<float>(height)) << height;
        EXPECT_EQ(frame.width, width);
        EXPECT_EQ(frame.height, height);
    }
}

TEST(PictureFrame, ExtremeShapesKeepAPixelEachWay) {
    EXPECT_EQ(pictureFrame(16384, 1, {}).width, 2u);
    EXPECT_EQ(pictureFrame(1, 16384, {}).height, 1u);
    const PictureFrame tall = pictureFrame(100, 100, {1, 16384});
    EXPECT_EQ(tall.width, 100u);
    EXPECT_EQ(tall.height, 1u);
    EXPECT_EQ(tall.y, 49u);
}

}  // namespace
