// Counting the sound's breaks: the counting itself on positions given by hand, then the
// silent buffer on its clock with a stream that stops refilling for a while.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound_break_counter.h"

namespace {

constexpr uint32_t kRing = 176400;  // one second at 44100 Hz
// Bytes of `ms` milliseconds, a multiple of 10 so that it is whole frames.
constexpr uint64_t bytesOf(uint64_t ms) { return ms * 441 / 10 * 4; }

struct Refill {
    uint64_t played;  // bytes the device has taken when the refill ends
    uint64_t cursor;  // where the refill ended
};

TEST(SoundBreakCounter, CountsEachStallOnceWithItsLength) {
    const struct {
        const char* what;
        std::vector<Refill> refills;
        uint64_t playedAtEnd;
        uint32_t count, longestMs;
    } cases[] = {
        {"the first pass plays the ring's silence", {}, bytesOf(900), 0, 0},
        {"refills that keep up",
         {{bytesOf(100), bytesOf(90)}, {bytesOf(600), bytesOf(590)}, {bytesOf(1500), bytesOf(1400)}},
         bytesOf(2300),
         0,
         0},
        {"a stall of 300 ms past the fresh ring",
         {{bytesOf(500), bytesOf(500)}, {bytesOf(1800), bytesOf(1800)}},
         bytesOf(1900),
         1,
         300},
        {"a break still going on at the end", {{bytesOf(500), bytesOf(500)}}, bytesOf(1700), 1, 200},
        {"two stalls, the longest kept; the counting starts over after one lapped the ring",
         {{bytesOf(500), bytesOf(500)},
          {bytesOf(1600), bytesOf(1600)},
          {bytesOf(4000), bytesOf(4000)},
          {bytesOf(4100), bytesOf(4100)}},
         bytesOf(4800),
         2,
         1400},
    };
    for (const auto& c : cases) {
        SoundBreakCounter counter;
        counter.start(kRing);
        for (const Refill& r : c.refills) counter.refilled(r.played, r.cursor, kRing);
        const SoundBreaks breaks = counter.breaks(c.playedAtEnd, 44100);
        EXPECT_EQ(breaks.count, c.count) << c.what;
        EXPECT_EQ(breaks.longestMilliseconds, c.longestMs) << c.what;
    }
}

// A ring of 100 ms; the stream refills at once, then not for 300 ms, then again.
TEST(SilentSoundBuffer, AStreamThatStopsRefillingBreaksTheSound) {
    constexpr uint32_t kShortRing = 4 * 4410;
    SoundBuffer* buffer = soundBufferCreate(44100, kShortRing);
    uint64_t written = 0;
    const auto refill = [&] {
        const uint64_t heard = soundBufferHeard(buffer);
        void* part1 = nullptr;
        void* part2 = nullptr;
        uint32_t size1 = 0, size2 = 0;
        // Whole rings heard since the last refill are passed over, as the stream does.
        written += (heard - written) / kShortRing * kShortRing;
        const uint32_t due = static_cast<uint32_t>(heard - written);
        if (due == 0) return;
        ASSERT_TRUE(soundBufferLock(buffer, written, due, &part1, &size1, &part2, &size2));
        soundBufferUnlock(buffer, part1, size1, part2, size2);
        written = heard;
    };
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        refill();
    }
    EXPECT_EQ(soundBufferBreaks(buffer).count, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const SoundBreaks during = soundBufferBreaks(buffer);
    EXPECT_EQ(during.count, 1u);
    EXPECT_GE(during.longestMilliseconds, 150u);  // at least 300 ms less the ring and a refill
    refill();
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        refill();
    }
    const SoundBreaks after = soundBufferBreaks(buffer);
    EXPECT_EQ(after.count, 1u);
    EXPECT_GE(after.longestMilliseconds, during.longestMilliseconds);
    soundBufferDestroy(buffer);
}

}  // namespace
