// The DirectSound looping buffer: region locks split at the wrap, and a heard position that
// moves with the audio played. Needs an audio device (the harness starts a null sink); the
// Silent case is run alone, by a second run without any sound server.
#include "platform/sound_buffer.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr uint32_t kRingBytes = 176400;  // one second of 16-bit stereo at 44100 Hz

TEST(Win32SoundBuffer, LocksSplitAtTheWrapAndNowhereElse) {
    SoundBuffer* buffer = soundBufferCreate(44100, kRingBytes);
    ASSERT_NE(buffer, nullptr) << "no DirectSound device";
    const struct {
        uint64_t from;
        uint32_t bytes, size1, size2;
    } cases[] = {
        {0, 1000, 1000, 0},
        {88000, 4000, 4000, 0},
        {kRingBytes - 400, 1000, 400, 600},
        {kRingBytes - 1000, 1000, 1000, 0},
        {3 * kRingBytes - 400, 1000, 400, 600},  // a later pass splits the same way
    };
    for (const auto& c : cases) {
        void* part1 = nullptr;
        void* part2 = reinterpret_cast<void*>(1);
        uint32_t size1 = 0;
        uint32_t size2 = 0;
        ASSERT_TRUE(soundBufferLock(buffer, c.from, c.bytes, &part1, &size1, &part2, &size2)) << c.from;
        EXPECT_EQ(size1, c.size1) << c.from;
        EXPECT_EQ(size2, c.size2) << c.from;
        EXPECT_NE(part1, nullptr);
        EXPECT_EQ(part2 == nullptr, c.size2 == 0) << c.from;
        // Both parts are writable memory of the sizes given.
        for (uint32_t i = 0; i < size1; ++i) static_cast<uint8_t*>(part1)[i] = 0;
        for (uint32_t i = 0; i < size2; ++i) static_cast<uint8_t*>(part2)[i] = 0;
        soundBufferUnlock(buffer, part1, size1, part2, size2);
    }
    soundBufferDestroy(buffer);
}

TEST(Win32SoundBuffer, HeardPositionAdvancesOnFrames) {
    SoundBuffer* buffer = soundBufferCreate(44100, kRingBytes);
    ASSERT_NE(buffer, nullptr) << "no DirectSound device";
    const uint64_t first = soundBufferHeard(buffer);
    uint64_t later = first;
    for (int i = 0; i < 100 && later == first; ++i) {
        Sleep(20);
        later = soundBufferHeard(buffer);
    }
    EXPECT_GT(later, first) << "the buffer does not play";
    EXPECT_EQ(later % 4, 0u) << "the position sits on a frame boundary";
    soundBufferDestroy(buffer);
}

// Refills every 20 ms keep the ring fresh; a stream that then stops for 1.5 s lets the device
// play its second-old sound again, one break, which the next refill ends.
TEST(Win32SoundBuffer, CountsAStallOfTheStreamAsOneBreak) {
    SoundBuffer* buffer = soundBufferCreate(44100, kRingBytes);
    ASSERT_NE(buffer, nullptr) << "no DirectSound device";
    uint64_t written = 0;
    const auto refill = [&] {
        const uint64_t heard = soundBufferHeard(buffer);
        // Whole rings heard since the last refill are passed over, as the stream does.
        written += (heard - written) / kRingBytes * kRingBytes;
        const uint32_t due = static_cast<uint32_t>(heard - written);
        if (due == 0) return;
        void* part1 = nullptr;
        void* part2 = nullptr;
        uint32_t size1 = 0;
        uint32_t size2 = 0;
        ASSERT_TRUE(soundBufferLock(buffer, written, due, &part1, &size1, &part2, &size2));
        soundBufferUnlock(buffer, part1, size1, part2, size2);
        written = heard;
    };
    for (int i = 0; i < 25; ++i) {
        Sleep(20);
        refill();
    }
    EXPECT_EQ(soundBufferBreaks(buffer).count, 0u);
    Sleep(1500);
    refill();
    const SoundBreaks breaks = soundBufferBreaks(buffer);
    EXPECT_EQ(breaks.count, 1u);
    EXPECT_GE(breaks.longestMilliseconds, 200u);  // 1.5 s less the ring and the last refill's 20 ms
    EXPECT_LE(breaks.longestMilliseconds, 1500u);
    soundBufferDestroy(buffer);
}

TEST(Win32SoundBufferSilent, PlaysSilentlyInRealTimeWithoutADevice) {
    SoundBuffer* buffer = soundBufferCreate(44100, kRingBytes);
    ASSERT_NE(buffer, nullptr);
    const uint64_t first = soundBufferHeard(buffer);
    Sleep(200);
    const uint64_t later = soundBufferHeard(buffer);
    // At least the time slept has played (a lower bound: a busy machine may sleep longer).
    EXPECT_GE(later - first, 150u * 176);
    EXPECT_EQ(later % 4, 0u);
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    ASSERT_TRUE(soundBufferLock(buffer, kRingBytes - 400, 1000, &part1, &size1, &part2, &size2));
    EXPECT_EQ(size1, 400u);
    EXPECT_EQ(size2, 600u);
    // The two parts are the end and the start of one ring.
    EXPECT_EQ(static_cast<uint8_t*>(part1) + 400 - kRingBytes, static_cast<uint8_t*>(part2));
    soundBufferUnlock(buffer, part1, size1, part2, size2);
    soundBufferDestroy(buffer);
}

}  // namespace
