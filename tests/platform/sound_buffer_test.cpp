// The SDL sound buffer without any audio output: the silent stand-in says so once on stderr,
// its cursor runs on by itself, and its regions split at the wrap as the stream expects. And
// a device that stops calling back: once taken for gone it plays silence, not the ring.
#include "platform/sound_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

TEST(SoundBuffer, WithoutOutputPlaysSilentlyOnTheClock) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    SoundBuffer* buffer = soundBufferCreate(44100, 176400);
    ASSERT_NE(buffer, nullptr);
    // Not a timing: the cursor only has to have moved once some time has passed. By the end
    // of the ring's first pass the device is given up for certain, so the line is out.
    const uint32_t before = soundBufferPlayCursor(buffer);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const uint32_t after = soundBufferPlayCursor(buffer);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("vexlit: no audio output (Audio target 'no-such-driver' not available)"), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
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

// SDL's disk driver writes what the callback gives to a file, one callback every 1.1 s: more
// than a playing device may fall silent, so the buffer takes it for gone once it is heard
// (the second callback, which came after a wait). Should the device call back again, it must play silence: the ring
// now follows the silent clock, and the device would play it out of step.
TEST(SoundBuffer, ADeviceTakenForGonePlaysSilence) {
    constexpr uint32_t kRing = 176400;
    constexpr long kCallbackBytes = 8192 * 4;
    char folder[] = "/tmp/vexlit-disk-audio-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1100", 1);
    testing::internal::CaptureStderr();
    SoundBuffer* buffer = soundBufferCreate(44100, kRing);
    ASSERT_NE(buffer, nullptr);
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    ASSERT_TRUE(soundBufferLock(buffer, 0, kRing, &part1, &size1, &part2, &size2));
    std::vector<uint8_t> tone(size1, 0x55);
    std::copy(tone.begin(), tone.end(), static_cast<uint8_t*>(part1));
    soundBufferUnlock(buffer, part1, size1, part2, size2);
    // The cursor is where the buffer watches its device; by the seventh callback's block the
    // verdict is two gaps old.
    struct stat written {};
    for (int polls = 0; polls < 3000; ++polls) {
        soundBufferPlayCursor(buffer);
        if (stat(file.c_str(), &written) == 0 && written.st_size >= 7 * kCallbackBytes) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    soundBufferDestroy(buffer);
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    EXPECT_NE(said.find("vexlit: the audio output went away"), std::string::npos) << said;

    std::FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<uint8_t> out(static_cast<size_t>(written.st_size));
    const size_t got = std::fread(out.data(), 1, out.size(), in);
    std::fclose(in);
    std::remove(file.c_str());
    rmdir(folder);
    ASSERT_GE(got, static_cast<size_t>(7 * kCallbackBytes));
    bool ringPlayed = false;
    for (size_t i = 0; i < got && !ringPlayed; ++i) ringPlayed = out[i] == 0x55;
    EXPECT_TRUE(ringPlayed) << "the device never played the ring";
    bool lastIsSilent = true;
    for (size_t i = got - kCallbackBytes; i < got; ++i) lastIsSilent = lastIsSilent && out[i] == 0;
    EXPECT_TRUE(lastIsSilent) << "the device played the ring after it was taken for gone";
}
