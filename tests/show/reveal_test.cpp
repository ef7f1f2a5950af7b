// Reveal windows and period seeds of program items, from the timeline's own figures.
#include "show/reveal.h"

#include <gtest/gtest.h>

#include "show/show_table.h"

namespace {

ShowEntry entry(float start, float end, float drawIn, float drawOut, float period = 0, float window = 0,
                int32_t steps = 0) {
    // Fields not set below stay zero, the seed among them, and the PeriodSeed test relies on that.
    ShowEntry e{};
    e.start = start;
    e.end = end;
    e.drawIn = drawIn;
    e.drawOut = drawOut;
    e.period = period;
    e.window = window;
    e.steps = steps;
    e.scaleX = e.scaleY = 1.0f;
    return e;
}

TEST(Reveal, HeadAndTailCases) {
    struct Case {
        const char* what;
        ShowEntry e;
        float t;
        float head, tail;
    };
    // The draw-out is measured back from the end: with end 16 and drawOut 2 it begins at 14, so 15
    // s gives a tail of 0.5. In a periodic row it is measured back from the window's end: phase
    // 0.4 gives head 0.4 / 0.8 = 0.5 and tail (0.4 - 0.2) / 0.8 = 0.25. Steps round the head down:
    // 0.49 x 16 = 7.84 becomes 7/16 = 0.4375.
    const Case cases[] = {
        {"half way through the draw-in", entry(0, 16, 10, 0), 5.0f, 0.5f, 0.0f},
        {"half way through the draw-out", entry(0, 16, 0, 2), 15.0f, 1.0f, 0.5f},
        {"no draw-in shows all", entry(0, 16, 0, 0), 0.0f, 1.0f, 0.0f},
        {"no draw-out erases nothing", entry(0, 16, 0, 0), 15.999f, 1.0f, 0.0f},
        {"period: phase 0.4", entry(64, 96, 0.8f, 0.8f, 2, 1), 64.4f, 0.5f, 0.25f},
        {"period: after the window", entry(64, 96, 0.8f, 0.8f, 2, 1), 65.5f, 1.0f, 1.0f},
        {"16 steps", entry(16, 32, 8, 2, 0, 0, 16), 16.0f + 0.49f * 8.0f, 0.4375f, 0.0f},
    };
    for (const Case& c : cases) {
        const RevealWindow r = revealAt(c.e, c.t);
        EXPECT_NEAR(r.head, c.head, 1e-5f) << c.what;
        EXPECT_NEAR(r.tail, c.tail, 1e-5f) << c.what;
        // Equality is allowed: after the window both are 1 and nothing is left to show.
        EXPECT_LE(r.tail, r.head) << c.what;
    }
}

TEST(Reveal, TailNeverPassesHeadEvenWhenDrawOutExceedsTheEntry) {
    // drawIn 12 and drawOut 16 in a 16 s entry: at 2 s the unclamped tail would be 1/8, the
    // head 1/6; the tail stays the smaller.
    const RevealWindow r = revealAt(entry(32, 48, 12, 16), 34.0f);
    EXPECT_NEAR(r.head, 1.0f / 6.0f, 1e-6f);
    // The draw-out begins at 48 - 16 = 32, the very start of the entry, so both ends move from the
    // first moment.
    EXPECT_NEAR(r.tail, 1.0f / 8.0f, 1e-6f);
}

TEST(PeriodSeed, ZeroStandsFor42AndPeriodsMoveTheSeedOn) {
    ShowEntry plain = entry(0, 16, 0, 0);
    EXPECT_EQ(periodSeed(plain, 3.0f), 42);
    const ShowEntry& row18 = ShowTable[18];
    EXPECT_EQ(static_cast<uint32_t>(periodSeed(row18, 64.3f)), 0x9e3779b1u);
    // The second period of the row: twice 0x9e3779b1, with the carry beyond 32 bits dropped. The
    // cast to unsigned keeps the comparison on the bit pattern.
    EXPECT_EQ(static_cast<uint32_t>(periodSeed(row18, 66.5f)), 0x3c6ef362u);
}

TEST(ShowTable, RowsAsTheTimelineHasThem) {
    int glowRows = 0;
    // The extremes start far outside the timeline, so the first glow row replaces both.
    float glowStart = 1e9f, glowEnd = -1e9f, end = 0.0f;
    for (const ShowEntry& row : ShowTable) {
        if (row.glow) {
            ++glowRows;
            glowStart = std::min(glowStart, row.start);
            glowEnd = std::max(glowEnd, row.end);
        }
        end = std::max(end, row.end);
        EXPECT_LT(row.start, row.end);
    }
    EXPECT_EQ(glowRows, 14);
    EXPECT_EQ(glowStart, 16.0f);
    EXPECT_EQ(glowEnd, 154.0f);
    EXPECT_EQ(end, 154.0f);
    // Rows 18 to 25 are seeded k x 0x9E3779B1 for k = 1..8.
    for (uint32_t k = 1; k <= 8; ++k) EXPECT_EQ(static_cast<uint32_t>(ShowTable[17 + k].seed), k * 0x9e3779b1u);
}

}  // namespace
