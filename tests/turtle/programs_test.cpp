// The built-in programs run as the show runs them: figures of the dial, the tree and the flashes.
#include "data/programs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"

namespace {

struct Show {
    TurtleVm vm;
    LineBuilder builder;

    bool run(const uint8_t* program, uint32_t size, float time, uint32_t seed = 1) {
        builder.reset();
        return vm.run(program, size, &builder, time, 120.0f, 4, seed);
    }
};

TEST(Programs, DialProgressFigures) {
    Show show;
    ASSERT_TRUE(show.run(kProgramDial, kProgramDialSize, 0.0f));
    const LineBuilder& b = show.builder;
    EXPECT_TRUE(b.backgroundSet);
    EXPECT_EQ(b.background.r, 0.5f);
    // The circles are white, the axes and the hand black: the first black vertex carries the
    // progress reached after the circles, the last axis point the one after the axes.
    uint64_t firstBlack = 0;
    while (firstBlack < b.vertices.count && b.vertices[firstBlack].color.r != 0.0f) ++firstBlack;
    ASSERT_LT(firstBlack, b.vertices.count);
    EXPECT_NEAR(b.vertices[firstBlack].progress, 11.25f, 0.01f);
    float afterAxes = 0.0f;
    for (const LineVertex& v : b.vertices) {
        if (v.progress > afterAxes && v.progress < 19.5f) afterAxes = v.progress;
    }
    EXPECT_NEAR(afterAxes, 19.25f, 0.01f);
    EXPECT_NEAR(b.maxProgress, 21.16f, 0.01f);
    EXPECT_NEAR(b.progress, 21.16f, 0.01f);
    // Two 90-sided circles, two axes and the three-segment hand, each strip with its adjacency.
    EXPECT_EQ(b.vertices.count, (90u + 3u) * 2u + 4u * 2u + 3u + 2u);
}

TEST(Programs, DialHandTurnsWithTime) {
    Show show;
    struct Case {
        float time, x, y;
    };
    // The hand turns clockwise by 360 degrees per second, starting straight up.
    for (const Case& c : {Case{0.0f, 0.0f, 3.16f}, Case{0.25f, 3.16f, 0.0f}, Case{0.5f, 0.0f, -3.16f}}) {
        ASSERT_TRUE(show.run(kProgramDial, kProgramDialSize, c.time));
        EXPECT_NEAR(show.builder.position.x, c.x, 0.01f) << c.time;
        EXPECT_NEAR(show.builder.position.y, c.y, 0.01f) << c.time;
    }
}

TEST(Programs, TreeIsSteadyForOneSeed) {
    Show show;
    ASSERT_TRUE(show.run(kProgramTree, kProgramTreeSize, 130.0f, 77));
    const std::vector<LineVertex> first(show.builder.vertices.begin(), show.builder.vertices.end());
    EXPECT_TRUE(show.builder.headMark);
    EXPECT_GT(first.size(), 3u * 255u * 2u);
    const LineVertex* vertices = show.builder.vertices.items;
    const float* stack = show.vm.stack.items;

    // Same time and seed: the same picture to the bit, drawn into the same blocks.
    ASSERT_TRUE(show.run(kProgramTree, kProgramTreeSize, 130.0f, 77));
    ASSERT_EQ(show.builder.vertices.count, first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(show.builder.vertices[i].position.x),
                  std::bit_cast<uint32_t>(first[i].position.x));
    }
    EXPECT_EQ(show.builder.vertices.items, vertices);
    EXPECT_EQ(show.vm.stack.items, stack);

    // Another seed leans the middle branch differently.
    ASSERT_TRUE(show.run(kProgramTree, kProgramTreeSize, 130.0f, 78));
    EXPECT_NE(show.builder.vertices[first.size() - 1].position.x, first.back().position.x);
}

TEST(Programs, FlashAndFadeBackgrounds) {
    Show show;
    // 16.5 s is a quarter into a bar: alpha (1 - 0.25)^4.
    ASSERT_TRUE(show.run(kProgramWhiteFlash, kProgramWhiteFlashSize, 16.5f));
    EXPECT_EQ(show.builder.background.r, 1.0f);
    EXPECT_EQ(show.builder.background.a, 0.31640625f);
    EXPECT_EQ(show.builder.vertices.count, 0u);
    ASSERT_TRUE(show.run(kProgramFadeToBlack, kProgramFadeToBlackSize, 153.5f));
    EXPECT_EQ(show.builder.background.r, 0.0f);
    EXPECT_EQ(show.builder.background.a, 0.75f);
}

}  // namespace
