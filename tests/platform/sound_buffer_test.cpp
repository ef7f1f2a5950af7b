// The SDL sound buffer without any audio output: the silent stand-in says so once on stderr,
// what it has heard runs on by itself, and its regions split at the wrap as the stream expects. A
// device that stops calling back: once taken for gone it plays silence, not the ring. And a
// device slow to open: it joins within the ring's first pass, is given up after it, and is
// never waited for.
#include "platform/sound_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    // Not a timing: the position only has to have moved once some time has passed. By the end
    // of the ring's first pass the device is given up for certain, so the line is out.
    const uint64_t before = soundBufferHeard(buffer);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const uint64_t after = soundBufferHeard(buffer);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("vexlit: no audio output (Audio target 'no-such-driver' not available)"), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
    EXPECT_GT(after, before);
    EXPECT_EQ(after % 4, 0u);

    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    // A position of the ring's second pass: the same bytes as in the first.
    ASSERT_TRUE(soundBufferLock(buffer, 176400 + 176000, 1400, &part1, &size1, &part2, &size2));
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
    EXPECT_FALSE(soundBufferLock(buffer, 0, 176404, &part1, &size1, &part2, &size2));  // more than the ring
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
    // Reading the position is where the buffer watches its device; by the seventh callback's block the
    // verdict is two gaps old.
    struct stat written {};
    for (int polls = 0; polls < 3000; ++polls) {
        soundBufferHeard(buffer);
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

namespace {

// SDL's disk driver opens its file as the device opens, so a FIFO holds the device's opening
// until the test opens the other end: a sound server that answers when the test says. What
// the device plays is read until it closes the file.
class SlowDevice {
  public:
    SlowDevice() {
        char folder[] = "/tmp/vexlit-slow-device-XXXXXX";
        if (mkdtemp(folder) != nullptr) folder_ = folder;
        fifo_ = folder_ + "/device";
        made_ = mkfifo(fifo_.c_str(), 0600) == 0;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", fifo_.c_str(), 1);
    }
    ~SlowDevice() {
        if (reader_.joinable()) reader_.join();
        unsetenv("SDL_DISKAUDIOFILE");
        std::remove(fifo_.c_str());
        rmdir(folder_.c_str());
    }
    bool made() const { return made_; }
    void answer() {
        reader_ = std::thread([this] {
            const int fd = open(fifo_.c_str(), O_RDONLY);
            if (fd < 0) return;
            uint8_t block[4096];
            for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;)
                played_.insert(played_.end(), block, block + got);
            close(fd);
        });
    }
    // Once the device has been closed.
    bool playedTone() {
        reader_.join();
        return std::find(played_.begin(), played_.end(), uint8_t{0x55}) != played_.end();
    }

  private:
    std::string folder_;
    std::string fifo_;
    bool made_ = false;
    std::thread reader_;
    std::vector<uint8_t> played_;
};

constexpr uint32_t kRing = 176400;  // one second

SoundBuffer* toneBuffer() {
    SoundBuffer* buffer = soundBufferCreate(44100, kRing);
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0, size2 = 0;
    if (soundBufferLock(buffer, 0, kRing, &part1, &size1, &part2, &size2)) {
        std::fill_n(static_cast<uint8_t*>(part1), size1, uint8_t{0x55});
        soundBufferUnlock(buffer, part1, size1, part2, size2);
    }
    return buffer;
}

// Our own lines on stderr; the disk driver adds two of its own.
std::string ourLines(const std::string& said) {
    std::string ours;
    for (size_t at = 0; at < said.size();) {
        const size_t end = said.find('\n', at) == std::string::npos ? said.size() : said.find('\n', at) + 1;
        if (said.compare(at, 7, "vexlit:") == 0) ours += said.substr(at, end - at);
        at = end;
    }
    return ours;
}

void waitMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace

TEST(SoundBuffer, ADeviceOpeningWithinTheFirstPassJoinsAndOneOpeningLaterIsGivenUp) {
    {
        SlowDevice device;
        ASSERT_TRUE(device.made());
        testing::internal::CaptureStderr();
        SoundBuffer* buffer = toneBuffer();
        waitMilliseconds(300);
        device.answer();
        // Past the first pass: a device still missing would be given up here.
        waitMilliseconds(1200);
        soundBufferHeard(buffer);
        soundBufferDestroy(buffer);
        EXPECT_TRUE(device.playedTone()) << "a device that opened 0.3 s late did not play the ring";
        EXPECT_EQ(ourLines(testing::internal::GetCapturedStderr()), "");
    }
    {
        SlowDevice device;
        ASSERT_TRUE(device.made());
        testing::internal::CaptureStderr();
        SoundBuffer* buffer = toneBuffer();
        waitMilliseconds(1100);
        soundBufferHeard(buffer);
        device.answer();
        waitMilliseconds(300);
        soundBufferDestroy(buffer);
        EXPECT_FALSE(device.playedTone()) << "a device given up played the ring";
        EXPECT_EQ(ourLines(testing::internal::GetCapturedStderr()),
                  "vexlit: no audio output (the sound device did not open in time); the show plays without sound\n");
    }
}

// A server that never answers must not hold the stream's end: the buffer goes at once, and
// the opening (here, once the test lets it finish) closes its device unplayed.
TEST(SoundBuffer, DestroyingDoesNotWaitForADeviceStillOpening) {
    SlowDevice device;
    ASSERT_TRUE(device.made());
    testing::internal::CaptureStderr();
    SoundBuffer* buffer = toneBuffer();
    waitMilliseconds(300);  // the opening now waits on the FIFO
    soundBufferHeard(buffer);
    soundBufferDestroy(buffer);
    device.answer();
    EXPECT_FALSE(device.playedTone()) << "the device of a destroyed buffer played its ring";
    EXPECT_EQ(ourLines(testing::internal::GetCapturedStderr()), "");
}
