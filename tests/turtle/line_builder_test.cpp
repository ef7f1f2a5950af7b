// Line builder layouts: strip vertices and indices, markers, closing, turns, arcs, colours.
#include "turtle/line_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t R = kRestartIndex;

std::vector<uint32_t> indicesOf(const LineBuilder& b) { return {b.indices.begin(), b.indices.end()}; }

// z is compared exactly, since these drawings stay in the plane.
void expectPoint(const Vec3& p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_EQ(p.z, 0.0f);
}

// The first lineTo opens a strip with three vertices: a leading adjacency vertex, the start and
// the end. The following moveTo ends it with a trailing adjacency vertex and a restart index.
TEST(LineBuilder, LineToThenMoveToLayout) {
    LineBuilder b;
    b.thickness = 0.5f;
    b.color = {0.1f, 0.2f, 0.3f, 0.4f};
    b.lineTo({1.0f, 0.0f, 0.0f});
    ASSERT_EQ(b.vertices.count, 3u);
    // The leading vertex is the start mirrored through the end: 2 * 1 - 0 = 2.
    const float xs[] = {2.0f, 0.0f, 1.0f};
    const float progress[] = {0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        const LineVertex& v = b.vertices[i];
        expectPoint(v.position, xs[i], 0.0f);
        EXPECT_EQ(v.progress, progress[i]);
        EXPECT_EQ(v.thickness, 0.5f);
        EXPECT_EQ(v.normal.x, 0.0f);
        EXPECT_EQ(v.normal.y, 0.0f);
        EXPECT_EQ(v.normal.z, -1.0f);
        EXPECT_EQ(v.color.b, 0.3f);
    }
    EXPECT_EQ(indicesOf(b), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(b.stripOpen);
    expectPoint(b.position, 1.0f, 0.0f);

    b.moveTo({5.0f, 5.0f, 0.0f});
    ASSERT_EQ(b.vertices.count, 4u);
    expectPoint(b.vertices[3].position, 2.0f, 0.0f);
    // In a trailing vertex normal.x does not hold a direction but a marker for how the strip
    // ended; z keeps its usual -1.
    EXPECT_EQ(b.vertices[3].normal.x, kMarkerMove);
    EXPECT_EQ(b.vertices[3].normal.z, -1.0f);
    EXPECT_EQ(indicesOf(b), (std::vector<uint32_t>{0, 1, 2, 3, R}));
    EXPECT_FALSE(b.stripOpen);
    expectPoint(b.position, 5.0f, 5.0f);
}

TEST(LineBuilder, StripEndMarkers) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to a plain function pointer.
        void (*end)(LineBuilder&);
        float marker;
    };
    const Case cases[] = {
        {"penUp", [](LineBuilder& b) { b.penUp(); }, kMarkerPenUp},
        {"moveTo",
         [](LineBuilder& b) {
             b.moveTo({0.0f, 3.0f, 0.0f});
         },
         kMarkerMove},
        {"arc", [](LineBuilder& b) { b.arc(1.0f, 0.0f, 90.0f); }, kMarkerMove},
        {"popState", [](LineBuilder& b) { EXPECT_TRUE(b.popState()); }, kMarkerMove},
    };
    for (const Case& c : cases) {
        LineBuilder b;
        // Gives popState something to restore; the other cases simply leave the saved state
        // unused.
        b.pushState();
        b.lineTo({0.0f, 1.0f, 0.0f});
        b.lineTo({0.0f, 3.0f, 0.0f});
        c.end(b);
        // At least 5 and not exactly 5, because arc goes on to add vertices of its own after
        // ending this strip.
        ASSERT_GE(b.vertices.count, 5u) << c.name;
        // The trailing vertex continues the last segment (1 -> 3) by its own length.
        expectPoint(b.vertices[4].position, 0.0f, 5.0f);
        EXPECT_EQ(b.vertices[4].normal.x, c.marker) << c.name;
        EXPECT_EQ(b.indices[4], 4u) << c.name;
        EXPECT_EQ(b.indices[5], R) << c.name;
    }
}

TEST(LineBuilder, FinishEndsAnOpenStripWithoutARestart) {
    LineBuilder b;
    b.lineTo({0.0f, 1.0f, 0.0f});
    b.lineTo({0.0f, 3.0f, 0.0f});
    b.finish();
    ASSERT_EQ(b.vertices.count, 5u);
    expectPoint(b.vertices[4].position, 0.0f, 5.0f);
    EXPECT_EQ(b.vertices[4].normal.x, kMarkerMove);
    // No restart index at the end, as no further strip has to be kept apart from this one.
    EXPECT_EQ(indicesOf(b), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(b.stripOpen);
    // Ending the strip adds a vertex at (0, 5) but leaves the turtle at the last drawn point.
    expectPoint(b.position, 0.0f, 3.0f);

    b.finish();  // nothing open: nothing changes
    // With the strip already ended, lifting the pen must not add a second trailing vertex.
    b.penUp();
    EXPECT_EQ(b.vertices.count, 5u);
    EXPECT_EQ(b.indices.count, 5u);
}

TEST(LineBuilder, PenUpWithoutStripOnlyLiftsPen) {
    LineBuilder b;
    b.penUp();
    EXPECT_FALSE(b.penDown);
    EXPECT_EQ(b.vertices.count, 0u);
    EXPECT_EQ(b.indices.count, 0u);
}

TEST(LineBuilder, ClosedSquareAndCloseAfterEarlierStrips) {
    LineBuilder b;
    b.lineTo({1.0f, 0.0f, 0.0f});
    b.lineTo({1.0f, 1.0f, 0.0f});
    b.lineTo({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(indicesOf(b), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    b.closeStrip();
    // The first entry changes from the leading vertex 0 to the last point 4, which is the true
    // neighbour before point 1. The appended 1 draws the closing edge, and the 2 after it serves
    // as its adjacency.
    EXPECT_EQ(indicesOf(b), (std::vector<uint32_t>{4, 1, 2, 3, 4, 1, 2, R}));
    EXPECT_FALSE(b.stripOpen);
    EXPECT_EQ(b.vertices.count, 5u);  // no trailing adjacency vertex
    // Closing works through indices alone: the turtle stays at the last corner, and the closing
    // edge of length 1 is not added to the progress of 3.
    expectPoint(b.position, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(b.progress, 3.0f);

    // A second strip, after a restart, closes with its entries counted from after the restart.
    b.moveTo({5.0f, 0.0f, 0.0f});
    b.lineTo({6.0f, 0.0f, 0.0f});
    b.lineTo({6.0f, 1.0f, 0.0f});
    b.closeStrip();
    // The second strip had the entries 5, 6, 7, 8. Its own first entry, at position 8 in the list,
    // becomes 8, and 6 and 7 are appended. Patching from the start of the whole list would damage
    // the first strip.
    EXPECT_EQ(indicesOf(b), (std::vector<uint32_t>{4, 1, 2, 3, 4, 1, 2, R, 8, 6, 7, 8, 6, 7, R}));

    // Nothing is open now: closing again changes nothing.
    b.closeStrip();
    EXPECT_EQ(b.indices.count, 15u);
}

TEST(LineBuilder, ExtendToCurrentPointAddsZeroLengthSegment) {
    LineBuilder b;
    b.lineTo({3.0f, 4.0f, 0.0f});
    EXPECT_EQ(b.progress, 5.0f);
    // A point equal to the current one is not dropped: it adds a vertex and no length.
    b.extendTo({3.0f, 4.0f, 0.0f});
    EXPECT_EQ(b.progress, 5.0f);
    EXPECT_EQ(b.vertices.count, 4u);
    expectPoint(b.vertices[3].position, 3.0f, 4.0f);
}

TEST(LineBuilder, ExtendToLeavesTurtleAndRaisesMaximum) {
    LineBuilder b;
    b.moveTo({1.0f, 1.0f, 0.0f});
    b.extendTo({1.0f, 3.0f, 0.0f});
    // Unlike lineTo, extendTo draws to the point without moving the turtle there.
    expectPoint(b.position, 1.0f, 1.0f);
    // The leading vertex mirrors the position through the point.
    expectPoint(b.vertices[0].position, 1.0f, 5.0f);
    expectPoint(b.vertices[1].position, 1.0f, 1.0f);
    EXPECT_EQ(b.maxProgress, 2.0f);
}

TEST(LineBuilder, TurnsAndFaces) {
    struct Case {
        float degrees, x, y;
    };
    // The sine polynomial is inexact near pi: headings come out close, not exact.
    const Case turns[] = {{90.0f, -1.0f, 0.0f}, {-90.0f, 1.0f, 0.0f}, {180.0f, 0.0f, -1.0f}, {360.0f, 0.0f, 1.0f}};
    for (const Case& c : turns) {
        LineBuilder b;
        b.turn(c.degrees);
        EXPECT_NEAR(b.heading.x, c.x, 1e-3f) << c.degrees;
        EXPECT_NEAR(b.heading.y, c.y, 1e-3f) << c.degrees;
        EXPECT_EQ(b.heading.z, 0.0f);
        // Much tighter than the direction checks: the angle may be slightly off, but the heading
        // has to stay a unit vector.
        EXPECT_NEAR(std::hypot(b.heading.x, b.heading.y), 1.0f, 1e-6f);
    }

    LineBuilder b;
    b.moveTo({1.0f, 1.0f, 0.0f});
    b.face({4.0f, 5.0f, 0.0f});
    // The way from (1, 1) to (4, 5) is (3, 4) with length 5, hence 0.6 and 0.8.
    EXPECT_FLOAT_EQ(b.heading.x, 0.6f);
    EXPECT_FLOAT_EQ(b.heading.y, 0.8f);
    // Facing the point the turtle stands on has no direction. The result is a zero heading, not
    // the NaN that dividing by the zero length would give.
    b.face({1.0f, 1.0f, 0.0f});
    EXPECT_EQ(b.heading.x, 0.0f);
    EXPECT_EQ(b.heading.y, 0.0f);
    // A zero heading stays zero under turn.
    b.turn(45.0f);
    EXPECT_EQ(b.heading.x, 0.0f);
    EXPECT_EQ(b.heading.y, 0.0f);
}

TEST(LineBuilder, RepeatedTurnAnglesGiveTheSameBits) {
    // More distinct angles than a builder remembers, revisited out of order: each turn must match
    // the same turn made by a builder that has never turned before.
    const float angles[] = {10, 20, 30, 40, 50, 10, -0.0f, 0.0f, 20, 60, 30, 10, 70, 40, 10, 1e9f, 50};
    LineBuilder turning;
    for (const float a : angles) {
        LineBuilder fresh;
        // Starting from the same heading leaves the remembered angles as the only difference
        // between the two builders.
        fresh.heading = turning.heading;
        fresh.turn(a);
        turning.turn(a);
        // Compared as bits, since == would accept -0.0 for 0.0.
        EXPECT_EQ(std::bit_cast<uint32_t>(turning.heading.x), std::bit_cast<uint32_t>(fresh.heading.x)) << a;
        EXPECT_EQ(std::bit_cast<uint32_t>(turning.heading.y), std::bit_cast<uint32_t>(fresh.heading.y)) << a;
    }
}

TEST(LineBuilder, ArcSegmentCounts) {
    struct Case {
        float a0, a1;
        uint64_t segments;
    };
    // One segment for every 3 degrees, rounded up and held between 4 and 128: 13 degrees give 4.33
    // and so 5, and 381 give exactly 127. The sign of the sweep does not matter.
    const Case cases[] = {{0.0f, 0.0f, 4},  {0.0f, 6.0f, 4},      {10.0f, 40.0f, 10},  {0.0f, -30.0f, 10},
                          {0.0f, 13.0f, 5}, {0.0f, 1000.0f, 128}, {0.0f, 384.0f, 128}, {0.0f, 381.0f, 127}};
    for (const Case& c : cases) {
        LineBuilder b;
        b.arc(1.0f, c.a0, c.a1);
        // leading adjacency vertex, the arc's first point, then one point per segment
        EXPECT_EQ(b.vertices.count, c.segments + 2) << c.a0 << " -> " << c.a1;
        EXPECT_TRUE(b.stripOpen);
    }
}

TEST(LineBuilder, ArcProgressCountsFromFirstPoint) {
    LineBuilder b;
    b.moveTo({2.0f, 0.0f, 0.0f});
    b.lineTo({3.0f, 0.0f, 0.0f});  // an open strip the arc must end, not join
    b.arc(1.0f, 0.0f, 180.0f);     // centre (3, 0), from (4, 0) round to (2, 0), 60 segments
    // Each point's step is its chord from the first point: 2 sin(i * 1.5 deg).
    double expected = 1.0;
    // Point i lies 3 * i degrees round the circle, and a chord is twice the sine of half that
    // angle. The last point therefore adds the full diameter of 2, not the short distance from its
    // neighbour.
    for (int i = 1; i <= 60; ++i) expected += 2.0 * std::sin(i * 1.5 * M_PI / 180.0);
    EXPECT_NEAR(b.progress, expected, 1e-3);
    EXPECT_EQ(b.maxProgress, b.progress);
    // The turtle ends on the last point of the arc, not back at the centre.
    EXPECT_NEAR(b.position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.position.y, 0.0f, 1e-3f);  // sin(pi) is inexact
    // First strip ended with marker 2 and a restart; the arc opens its own strip at (4, 0).
    EXPECT_EQ(b.vertices[3].normal.x, kMarkerMove);
    EXPECT_EQ(b.indices[4], R);
    EXPECT_NEAR(b.vertices[5].position.x, 4.0f, 1e-6f);
    EXPECT_EQ(b.vertices[5].progress, 1.0f);
    // Four vertices for the first strip, then the arc's leading vertex, its first point and 60
    // more.
    EXPECT_EQ(b.vertices.count, 4u + 62u);
}

TEST(LineBuilder, PopStateProgressRule) {
    for (const bool keep : {false, true}) {
        LineBuilder b;
        b.lineTo({1.0f, 0.0f, 0.0f});
        b.color = {0.5f, 0.5f, 0.5f, 1.0f};
        b.pushState();
        // Set after pushState, so the saved state still holds false. popState has to look at the
        // current flag before restoring the old one.
        b.keepProgress = keep;
        b.color = {0.0f, 0.0f, 0.0f, 1.0f};
        b.turn(90.0f);
        // The target is absolute, so the turn does not affect the line; it only gives popState a
        // changed heading to restore.
        b.lineTo({1.0f, 4.0f, 0.0f});
        EXPECT_EQ(b.progress, 5.0f);
        ASSERT_TRUE(b.popState());
        // 1 from the first line plus 4 from the second makes 5. Without the flag, popState goes
        // back to the saved 1.
        EXPECT_EQ(b.progress, keep ? 5.0f : 1.0f) << keep;
        EXPECT_EQ(b.maxProgress, 5.0f);
        EXPECT_EQ(b.color.r, 0.5f);
        EXPECT_EQ(b.heading.y, 1.0f);
        EXPECT_FALSE(b.keepProgress);
        expectPoint(b.position, 1.0f, 0.0f);
        // The only saved state is used up, and popping an empty stack reports false.
        EXPECT_FALSE(b.popState());
    }
}

TEST(LineBuilder, ProgressMaximumRule) {
    LineBuilder b;
    b.setProgress(4.0f);
    b.setProgress(2.0f);
    EXPECT_EQ(b.progress, 2.0f);
    EXPECT_EQ(b.maxProgress, 4.0f);
    // 2 + 3 = 5 passes the earlier maximum of 4, while setting the progress back to 2 had left it
    // alone.
    b.addProgress(3.0f);
    EXPECT_EQ(b.maxProgress, 5.0f);
}

TEST(LineBuilder, HsvConversion) {
    struct Case {
        float h, s, v, r, g, b;
    };
    // Only the fractional part of the hue counts: -0.25 acts as 0.75, 2.5 as 0.5, and 1 is red
    // again like 0. In the last row the weakest channel is v * (1 - s) = 0.8 * 0.5 = 0.4.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},        {1.0f / 3.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {-0.25f, 1.0f, 1.0f, 0.5f, 0.0f, 1.0f},      {0.4f, 0.0f, 0.7f, 0.7f, 0.7f, 0.7f},
        {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},        {2.5f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
        {5.0f / 6.0f, 0.5f, 0.8f, 0.8f, 0.4f, 0.8f},
    };
    for (const Case& c : cases) {
        LineBuilder b;
        b.setColorHsv(c.h, c.s, c.v, 0.25f);
        EXPECT_NEAR(b.color.r, c.r, 1e-5f) << c.h;
        EXPECT_NEAR(b.color.g, c.g, 1e-5f) << c.h;
        EXPECT_NEAR(b.color.b, c.b, 1e-5f) << c.h;
        EXPECT_EQ(b.color.a, 0.25f);
    }
    // A NaN hue stays defined (and NaN in the colour); it must not crash or pick garbage.
    const Rgba nan = hsvToRgba(NAN, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(std::isnan(nan.r) || std::isnan(nan.g) || std::isnan(nan.b));
}

TEST(LineBuilder, ResetKeepsColoursAndCapacities) {
    LineBuilder b;
    // Leaves 50 states on the stack and a strip open on purpose, so that reset has unfinished work
    // to clear.
    auto draw = [&b] {
        b.setBackground(0.1f, 0.2f, 0.3f, 1.0f);
        for (int i = 0; i < 50; ++i) {
            b.pushState();
            b.lineTo({static_cast<float>(i), 1.0f, 0.0f});
        }
        b.color = {0.0f, 1.0f, 0.0f, 1.0f};
        b.headMark = true;
    };
    draw();
    // The addresses and the capacity after the first frame, to tell later whether a block was
    // replaced.
    const LineVertex* vertices = b.vertices.items;
    const uint32_t* indices = b.indices.items;
    const TurtleState* states = b.states.items;
    const uint64_t capacity = b.vertices.capacity;
    // Cleared by hand so that the check below proves reset sets it again.
    b.dirty = false;

    b.reset();
    EXPECT_EQ(b.vertices.count, 0u);
    EXPECT_EQ(b.indices.count, 0u);
    EXPECT_EQ(b.states.count, 0u);
    // Only the flag is cleared; the background colour itself stays, as checked below.
    EXPECT_FALSE(b.backgroundSet);
    EXPECT_FALSE(b.stripOpen);
    EXPECT_FALSE(b.headMark);
    EXPECT_TRUE(b.dirty);
    EXPECT_TRUE(b.penDown);
    EXPECT_EQ(b.thickness, 0.01f);
    EXPECT_EQ(b.heading.y, 1.0f);
    EXPECT_EQ(b.maxProgress, 0.0f);
    EXPECT_EQ(b.color.g, 1.0f);  // colour and background carry over
    EXPECT_EQ(b.color.r, 0.0f);
    EXPECT_EQ(b.background.b, 0.3f);

    // The same frame again reuses every block.
    for (int frame = 0; frame < 3; ++frame) {
        b.reset();
        draw();
        // Equal addresses mean that reset emptied the arrays without giving up their memory, and
        // that drawing the same amount again never had to grow them.
        EXPECT_EQ(b.vertices.items, vertices);
        EXPECT_EQ(b.indices.items, indices);
        EXPECT_EQ(b.states.items, states);
        EXPECT_EQ(b.vertices.capacity, capacity);
    }
}

}  // namespace
