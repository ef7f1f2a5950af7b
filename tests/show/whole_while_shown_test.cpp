// Rows whose programs lay their strokes inside the part of the path their row reveals: the
// strands once grown, to the very end of each 4 s period, and the backdrop of bands while its
// row erases. Every point drawn lies within the revealed window, so nothing is cut away.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "show/reveal.h"
#include "show/show_table.h"
#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"

namespace {

struct Case {
    uint32_t row;
    std::vector<float> times;
};

std::vector<float> strandTimes() {
    std::vector<float> times;
    for (float period : {32.0f, 36.0f, 40.0f, 44.0f})
        for (float phase : {0.6f, 2.0f, 3.5f, 3.967f}) times.push_back(period + phase);
    return times;
}

TEST(WholeWhileShown, EveryPointLiesInsideTheRevealedWindow) {
    const Case cases[] = {
        {12, strandTimes()}, {13, strandTimes()}, {14, strandTimes()}, {26, {124.5f, 126.0f, 127.967f}}};
    TurtleVm vm;
    LineBuilder builder;
    for (const Case& c : cases) {
        const ShowEntry& row = ShowTable[c.row];
        for (float t : c.times) {
            builder.reset();
            ASSERT_TRUE(vm.run(row.program, static_cast<uint32_t>(row.programLength), &builder, t, 120.0f, 4,
                               static_cast<uint32_t>(periodSeed(row, t))));
            ASSERT_GT(builder.vertices.count, 0u);
            const RevealWindow reveal = revealAt(row, t);
            const float from = reveal.tail * builder.maxProgress;
            const float to = reveal.head * builder.maxProgress;
            float lowest = builder.vertices[0].progress, highest = lowest;
            for (const LineVertex& v : builder.vertices) {
                lowest = std::min(lowest, v.progress);
                highest = std::max(highest, v.progress);
            }
            // A thousandth of the window for rounding between the row's fractions and the program's.
            const float slack = (to - from) / 1000.0f;
            EXPECT_GE(lowest, from - slack) << "row " << c.row << " at " << t;
            EXPECT_LE(highest, to + slack) << "row " << c.row << " at " << t;
        }
    }
}

}  // namespace
