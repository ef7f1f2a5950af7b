// Rows whose programs lay their strokes to suit the part of the path their row reveals: the
// strands once grown, to the very end of each 4 s period, and the backdrop of bands while its
// row erases lie wholly inside the revealed window, and every ray of a starburst, laid down
// again and again, is whole while the burst is held: the shown parts of its copies together
// cover it from its root to its tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "run_row.h"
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
            ASSERT_TRUE(runRow(vm, builder, row, t));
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

// Each strip's drawn points (the leading adjacency point and a trailing one left out): its
// first and last progress and where it ends.
struct Stroke {
    float from, to;
    Vec3 end;
};

std::vector<Stroke> strokes(const LineBuilder& b) {
    std::vector<Stroke> all;
    bool leading = true;
    for (uint32_t index : b.indices) {
        if (index == kRestartIndex) {
            leading = true;
            continue;
        }
        const LineVertex& v = b.vertices[index];
        if (leading) {
            leading = false;
            all.push_back({INFINITY, -INFINITY, v.position});
            continue;
        }
        if (v.normal.x != 0.0f) continue;
        all.back().from = std::min(all.back().from, v.progress);
        all.back().to = std::max(all.back().to, v.progress);
        all.back().end = v.position;
    }
    return all;
}

// Whether the shown parts of a ray's copies, each measured from its own root, cover the ray.
bool covered(std::vector<std::pair<float, float>> parts, float length) {
    std::sort(parts.begin(), parts.end());
    float reached = 0.0f;
    for (const auto& [from, to] : parts) {
        if (from > reached + 1e-4f) return false;
        reached = std::max(reached, to);
    }
    return reached >= length - 1e-4f;
}

TEST(WholeWhileShown, EveryRayOfAHeldBurstIsWhole) {
    TurtleVm vm;
    LineBuilder builder;
    for (uint32_t r = 18; r <= 25; ++r) {
        const ShowEntry& row = ShowTable[r];
        for (float phase : {0.25f, 0.5f, 0.78f}) {
            const float t = row.start + 2.0f * row.period + phase;
            ASSERT_TRUE(runRow(vm, builder, row, t));
            const RevealWindow reveal = revealAt(row, t);
            const float from = reveal.tail * builder.maxProgress;
            const float to = reveal.head * builder.maxProgress;
            // The rays' strokes by where they end: their length and the shown part of each copy.
            std::map<std::pair<float, float>, std::pair<float, std::vector<std::pair<float, float>>>> rays;
            for (const Stroke& s : strokes(builder)) {
                auto& [length, parts] = rays[{s.end.x, s.end.y}];
                length = s.to - s.from;
                if (std::max(from, s.from) < std::min(to, s.to))
                    parts.push_back({std::max(from, s.from) - s.from, std::min(to, s.to) - s.from});
            }
            // 17 rays, each two strokes that fan out to two tips.
            EXPECT_EQ(rays.size(), 34u) << "row " << r << " at " << t;
            for (const auto& [end, ray] : rays)
                EXPECT_TRUE(covered(ray.second, ray.first))
                    << "row " << r << " at " << t << ": the ray to (" << end.first << ", " << end.second << ") is cut";
        }
    }
}

}  // namespace
