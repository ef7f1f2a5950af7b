// The SDL sound buffer without any audio output: the silent stand-in says so once on stderr,
// its cursor runs on by itself, and its regions split at the wrap as the stream expects.
#include "platform/sound_buffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

TEST(SoundBuffer, WithoutOutputPlaysSilentlyOnTheClock) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    SoundBuffer* buffer = soundBufferCreate(44100, 176400);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(said.find("vexlit: no audio output"), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line

    // Not a timing: the cursor only has to have moved once some time has passed.
    const uint32_t before = soundBufferPlayCursor(buffer);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint32_t after = soundBufferPlayCursor(buffer);
    EXPECT_NE(after, before);
    EXPECT_EQ(after % 4, 0u);
    EXPECT_LT(after, 176400u);

    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    ASSERT_TRUE(soundBufferLock(buffer, 176000, 1400, &part1, &size1, &part2, &size2));
    EXPECT_EQ(size1, 400u);
    EXPECT_EQ(size2, 1000u);
    ASSERT_NE(part2, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(part1) - static_cast<uint8_t*>(part2), 176000);
    soundBufferUnlock(buffer, part1, size1, part2, size2);
    ASSERT_TRUE(soundBufferLock(buffer, 0, 1000, &part1, &size1, &part2, &size2));
    EXPECT_EQ(size1, 1000u);
    EXPECT_EQ(part2, nullptr);
    EXPECT_EQ(size2, 0u);
    soundBufferUnlock(buffer, part1, size1, part2, size2);
    EXPECT_FALSE(soundBufferLock(buffer, 176400, 4, &part1, &size1, &part2, &size2));
    soundBufferDestroy(buffer);
}
