// The opening pictures as the show runs them: the count-in fills the frame's height and pulses
// on its beats, and the text is revealed one whole character cell per step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "data/programs.h"
#include "show/show_table.h"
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

// The strips of a run as lists of vertex numbers, restart indices removed.
std::vector<std::vector<uint32_t>> strips(const LineBuilder& b) {
    std::vector<std::vector<uint32_t>> all(1);
    for (uint32_t index : b.indices) {
        if (index == kRestartIndex)
            all.emplace_back();
        else
            all.back().push_back(index);
    }
    if (all.back().empty()) all.pop_back();
    return all;
}

// The height on the screen (after the row's scene transform) of the drawn points of a run,
// each widened by its thickness; the mirrored adjacency points at the ends of a strip are left out.
float screenHeight(const LineBuilder& b, const ShowEntry& row) {
    float bottom = 1e9f, top = -1e9f;
    for (const std::vector<uint32_t>& strip : strips(b)) {
        const bool ended = b.vertices[strip.back()].normal.x != 0.0f;
        for (size_t i = 1; i + (ended ? 1 : 0) < strip.size(); ++i) {
            const LineVertex& v = b.vertices[strip[i]];
            const float y = v.position.y * row.scaleY + row.offsetY;
            bottom = std::min(bottom, y - v.thickness);
            top = std::max(top, y + v.thickness);
        }
    }
    return top - bottom;
}

TEST(Programs, CountInFillsMostOfTheFrameHeight) {
    // Rows 3-6, the digits 4, 3, 2 and the letter A, one second each, on a screen 2 high.
    Show show;
    for (uint32_t rowNumber = 3; rowNumber <= 6; ++rowNumber) {
        const ShowEntry& row = ShowTable[rowNumber];
        for (float t : {row.start, (row.start + row.end) / 2.0f, row.end - 0.001f}) {
            ASSERT_TRUE(show.run(row.program, static_cast<uint32_t>(row.programLength), t)) << rowNumber;
            EXPECT_GE(screenHeight(show.builder, row), 1.5f) << "row " << rowNumber << " at " << t;
        }
    }
}

TEST(Programs, CountInPulsesOnBothBeatsOfItsSecond) {
    // Each digit lands larger on the hit and again on the half second, and settles in between:
    // a digit that stood still for its second would show the same height throughout.
    Show show;
    for (uint32_t rowNumber = 3; rowNumber <= 6; ++rowNumber) {
        const ShowEntry& row = ShowTable[rowNumber];
        auto heightAt = [&](float t) {
            EXPECT_TRUE(show.run(row.program, static_cast<uint32_t>(row.programLength), t)) << rowNumber;
            return screenHeight(show.builder, row);
        };
        for (float beat : {row.start, row.start + 0.5f}) {
            const float onTheBeat = heightAt(beat);
            const float settled = heightAt(beat + 0.45f);
            EXPECT_GT(onTheBeat - settled, 0.15f) << "row " << rowNumber << " at " << beat;
        }
    }
}

TEST(Programs, TextShowsOneWholeCellPerStepWithTheTurtleWaiting) {
    // Row 9 reveals the two lines in 16 steps. At every step the head may cut only the short
    // hold after the letter just shown, never a stroke of a letter, so letters appear whole and
    // the marker waits after the last one.
    Show show;
    ASSERT_TRUE(show.run(kProgramTextLines, kProgramTextLinesSize, 20.0f));
    const LineBuilder& b = show.builder;
    EXPECT_TRUE(b.headMark);
    const std::vector<std::vector<uint32_t>> all = strips(b);
    size_t strokesShown = 0;
    for (int step = 1; step < 16; ++step) {
        const float head = static_cast<float>(step) / 16.0f * b.maxProgress;
        int cuts = 0;
        size_t shown = 0;  // letter strokes wholly revealed
        for (const std::vector<uint32_t>& strip : all) {
            float reach = 0.0f, extent = 0.0f;
            for (size_t i = 1; i < strip.size(); ++i) {
                const LineVertex& from = b.vertices[strip[i - 1]];
                const LineVertex& to = b.vertices[strip[i]];
                reach = std::max(reach, to.progress);
                extent = std::max(extent, std::abs(to.position.x - b.vertices[strip[1]].position.x) +
                                              std::abs(to.position.y - b.vertices[strip[1]].position.y));
                if (from.progress < head && head < to.progress) {
                    ++cuts;
                    EXPECT_LT(std::abs(to.position.x - from.position.x), 0.001f) << "step " << step;
                }
            }
            if (extent > 0.01f && reach <= head) ++shown;
        }
        EXPECT_EQ(cuts, 1) << "step " << step;
        // Cells 5 and 9 are the spaces after DRAWN and after A: their steps show nothing new.
        if (step == 6 || step == 10)
            EXPECT_EQ(shown, strokesShown) << "step " << step;
        else
            EXPECT_GT(shown, strokesShown) << "step " << step << " shows nothing new";
        strokesShown = shown;
    }
}

}  // namespace
