// The preview's transport keys on a timer clock stepped by hand.
#include "preview/transport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using preview::TransportKey;

// Counts microseconds and moves only when a test moves it, so a tick without a step adds no time.
// It starts at 5 s and not at zero, so show time has to be measured from the timer's start.
struct SteppedClock final : PerformanceClock {
    int64_t now = 5000000;
    int64_t counter() override { return now; }
    int64_t frequency() override { return 1000000; }
};

// The declaration order matters: the root takes the clock's address and the transport the root's,
// and members are built in this order. A copy would still point into the original.
struct Player {
    SteppedClock clock;
    TimerRoot root{44100, &clock};
    preview::Transport transport{&root, 154.0f};
    explicit Player(float at) {
        root.start(0.0f);
        root.resume();
        transport.seekTo(at);
        tick();
    }
    // The transport goes second so that it sees the new time; a loop's wrap or the stop at the end
    // then shows within the same tick.
    void tick() {
        root.tick();
        transport.afterTick();
    }
    // One large step, not a series of frames.
    void run(double seconds) {
        clock.now += static_cast<int64_t>(seconds * 1e6);
        tick();
    }
};

struct SeekCase {
    float from;
    std::vector<TransportKey> keys;
    float to;
};

// A bar is 2 s and a section 16 s. Seeks keep the offset within the section: 37.25 + 16 = 53.25,
// not 48.
const SeekCase kSeeks[] = {
    {37.25f, {TransportKey::BarForward}, 39.25f},
    {37.25f, {TransportKey::BarBack, TransportKey::BarBack}, 33.25f},
    {37.25f, {TransportKey::SectionForward}, 53.25f},
    {37.25f, {TransportKey::SectionBack}, 21.25f},
    {5.0f, {TransportKey::SectionBack}, 0.0f},         // clamped at the start
    {150.0f, {TransportKey::SectionForward}, 154.0f},  // and at the end
    {80.5f, {TransportKey::Home}, 0.0f},
};

TEST(PreviewTransport, SeekKeysMoveByBarsAndSectionsWithinTheShow) {
    for (const SeekCase& c : kSeeks) {
        SCOPED_TRACE(c.from);
        Player p(c.from);
        for (TransportKey key : c.keys) {
            p.transport.press(key);
            // Ticking after each key lets the next one start from where the last landed: 37.25,
            // 35.25, 33.25.
            p.tick();
        }
        EXPECT_FLOAT_EQ(p.root.time, c.to);
    }
}

TEST(PreviewTransport, APausedClockShowsASeekAtOnceAndStaysThere) {
    Player p(10.0f);
    p.transport.press(TransportKey::TogglePause);
    p.run(3.0);
    EXPECT_FLOAT_EQ(p.root.time, 10.0f);
    p.transport.press(TransportKey::BarForward);
    // No tick comes between the key and this check.
    EXPECT_FLOAT_EQ(p.root.time, 12.0f);
    p.run(3.0);
    EXPECT_FLOAT_EQ(p.root.time, 12.0f);
    p.transport.press(TransportKey::TogglePause);
    p.run(0.5);
    // The 6 s that passed while paused are not made up.
    EXPECT_FLOAT_EQ(p.root.time, 12.5f);
}

TEST(PreviewTransport, LoopWrapsTheCurrentSectionAndFollowsASeek) {
    Player p(37.0f);
    p.transport.press(TransportKey::Loop);
    EXPECT_TRUE(p.transport.looping);
    // 37 s lies in the section from 32 to 48 s.
    EXPECT_FLOAT_EQ(p.transport.loopStart, 32.0f);
    p.run(10.5);  // 47.5: still inside
    EXPECT_FLOAT_EQ(p.root.time, 47.5f);
    p.run(1.0);  // 48.5: wrapped to the section's start
    // The 0.5 s overshoot is dropped.
    EXPECT_FLOAT_EQ(p.root.time, 32.0f);
    p.transport.press(TransportKey::SectionForward);  // the loop moves with the seek
    EXPECT_FLOAT_EQ(p.transport.loopStart, 48.0f);
    p.transport.press(TransportKey::Loop);
    EXPECT_FALSE(p.transport.looping);
    // 48 + 17 = 65 passes the section's end at 64, where a loop still on would have wrapped.
    p.run(17.0);
    EXPECT_FLOAT_EQ(p.root.time, 65.0f);
}

TEST(PreviewTransport, PlayingPausesAtTheEndAndTheLastSectionLoopsThere) {
    Player p(153.0f);
    p.run(2.0);
    EXPECT_TRUE(p.root.paused);
    EXPECT_FLOAT_EQ(p.root.time, 154.0f);

    Player looped(150.0f);
    looped.transport.press(TransportKey::Loop);
    // 154.5 is past the show's end but not past the section's own, 144 + 16 = 160. A loop
    // therefore has to wrap at whichever comes first.
    looped.run(4.5);
    EXPECT_FALSE(looped.root.paused);
    EXPECT_FLOAT_EQ(looped.root.time, 144.0f);
}

}  // namespace
