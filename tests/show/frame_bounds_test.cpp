// Every row's drawing stays inside the 16:9 frame through its scene transform, ribbon width
// included, at its start, middle and end and in two periods of a periodic row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "data/programs.h"
#include "run_row.h"
#include "show/reveal.h"
#include "show/show_table.h"
#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"

namespace {

constexpr float kHalfWidth = 16.0f / 9.0f;
// Room for rounding in the transform; a real overhang is far larger.
constexpr float kSlack = 0.001f;

// Rows whose drawings overhang the frame on purpose: the dial's axes and the large white tree
// (their bytes are fixed) and the backdrop of bands, a line wider than any screen.
bool overhangs(const ShowEntry& row) {
    return row.program == kProgramDial || row.program == kProgramTree || row.program == kProgramBands;
}

std::vector<float> runTimes(const ShowEntry& row) {
    std::vector<float> times = {row.start, (row.start + row.end) / 2.0f, row.end - 0.001f};
    if (row.period > 0.0f) {
        for (float p : {0.0f, 1.0f}) {
            times.push_back(row.start + (p + 0.25f) * row.period);
            times.push_back(row.start + (p + 0.5f) * row.period);
        }
    }
    return times;
}

struct Point {
    float x, y, thickness;
};

struct Transform {
    float scaleX, scaleY, offsetX, offsetY;
};

// The drawn points of each strip in screen units: an index list without restarts, without
// the leading adjacency vertex and without a trailing one (marked in normal.x).
std::vector<std::vector<Point>> strips(const LineBuilder& b, const Transform& row) {
    std::vector<std::vector<Point>> result(1);
    bool leading = true;
    for (uint64_t i = 0; i < b.indices.count; ++i) {
        const uint32_t index = b.indices[i];
        if (index == kRestartIndex) {
            result.emplace_back();
            leading = true;
            continue;
        }
        const LineVertex& v = b.vertices[index];
        if (leading) {
            leading = false;
            continue;
        }
        if (v.normal.x != 0.0f) continue;
        result.back().push_back(
            {v.position.x * row.scaleX + row.offsetX, v.position.y * row.scaleY + row.offsetY, v.thickness});
    }
    return result;
}

bool inside(float x, float y) { return std::fabs(x) <= kHalfWidth + kSlack && std::fabs(y) <= 1.0f + kSlack; }

// Where the ribbon of one segment reaches outside the frame, or empty.
std::string overhang(const Point& a, const Point& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float nx = length > 0.0f ? -dy / length : 0.0f;
    const float ny = length > 0.0f ? dx / length : 0.0f;
    for (const Point& p : {a, b}) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = p.x + side * nx * p.thickness;
            const float y = p.y + side * ny * p.thickness;
            if (!inside(x, y)) {
                std::ostringstream text;
                text << "the ribbon reaches (" << x << ", " << y << ")";
                return text.str();
            }
        }
    }
    return {};
}

TEST(FrameBounds, EveryRowStaysInsideTheFrame) {
    TurtleVm vm;
    vm.budget = 2000000;
    LineBuilder builder;
    for (uint32_t r = 0; r < kShowEntryCount; ++r) {
        const ShowEntry& row = ShowTable[r];
        if (overhangs(row)) continue;
        for (float t : runTimes(row)) {
            runRow(vm, builder, row, t);
            std::string found;
            const Transform transform = {row.scaleX, row.scaleY, row.offsetX, row.offsetY};
            for (const std::vector<Point>& strip : strips(builder, transform)) {
                for (size_t i = 0; found.empty() && i + 1 < strip.size(); ++i) found = overhang(strip[i], strip[i + 1]);
                if (found.empty() && strip.size() == 1) found = overhang(strip[0], strip[0]);
                if (!found.empty()) break;
            }
            EXPECT_TRUE(found.empty()) << "row " << r << " at " << t << " s: " << found;
        }
    }
}

// The check itself: a stroke that runs past the right edge, and one whose ribbon alone
// crosses the top, are both caught; one just inside is not.
TEST(FrameBounds, CatchesARibbonPastTheEdge) {
    const Transform identity = {1.0f, 1.0f, 0.0f, 0.0f};
    struct Case {
        float x0, y0, x1, y1, thickness;
        bool out;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.9f, 0.0f, 0.01f, true},
        {-1.0f, 0.99f, 1.0f, 0.99f, 0.02f, true},
        {-1.0f, 0.97f, 1.0f, 0.97f, 0.02f, false},
    };
    for (const Case& c : cases) {
        LineBuilder b;
        b.thickness = c.thickness;
        b.moveTo({c.x0, c.y0, 0.0f});
        b.lineTo({c.x1, c.y1, 0.0f});
        b.penUp();
        const std::vector<std::vector<Point>> found = strips(b, identity);
        ASSERT_EQ(found[0].size(), 2u);
        EXPECT_EQ(!overhang(found[0][0], found[0][1]).empty(), c.out) << c.x1 << ", " << c.y1;
    }
}

}  // namespace
