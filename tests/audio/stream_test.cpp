// The output stream and the song player on a hand-moved sound buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/audio_player.h"
#include "audio/audio_stream.h"
#include "fake_sound_buffer.h"
#include "test_songs.h"

namespace {

// Writes a running count, so the ring shows whether regions join up.
struct Counter {
    int16_t next = 1;
    std::vector<int> counts;
};

void countingFill(int16_t* samples, int count, void* user) {
    Counter* counter = static_cast<Counter*>(user);
    counter->counts.push_back(count);
    for (int i = 0; i < count; ++i) samples[i] = counter->next++;
}

int16_t ringSample(uint32_t byte) {
    std::lock_guard<std::mutex> lock(fakeSound.mutex);
    return static_cast<int16_t>(fakeSound.ring[byte] | fakeSound.ring[byte + 1] << 8);
}

std::vector<FakeLock> locks() {
    std::lock_guard<std::mutex> lock(fakeSound.mutex);
    return fakeSound.locks;
}

}  // namespace

TEST(AudioStream, FillsPlayedRegionsOfAtLeast1000Bytes) {
    Counter counter;
    const int created = fakeSound.created.load();
    AudioStream stream(countingFill, &counter, 44100, 1000);
    EXPECT_EQ(stream.bufferBytes(), 176400);
    waitForBuffer(created + 1);

    moveCursorAndWait(500);  // under 1000 bytes: left for later
    EXPECT_TRUE(locks().empty());
    EXPECT_EQ(stream.positionMs(), 500 * 0.25 * 1000 / 44100);

    moveCursorAndWait(1200);
    EXPECT_EQ(locks(), (std::vector<FakeLock>{{0, 1200, 1200, 0}}));
    EXPECT_DOUBLE_EQ(stream.positionMs(), 1200 / 176.4);

    moveCursorAndWait(176000);
    moveCursorAndWait(1000);  // wraps: 400 bytes at the end, 1000 at the start
    const std::vector<FakeLock> expected = {{0, 1200, 1200, 0}, {1200, 174800, 174800, 0}, {176000, 1400, 400, 1000}};
    EXPECT_EQ(locks(), expected);
    EXPECT_EQ(counter.counts, (std::vector<int>{600, 87400, 200, 500}));
    EXPECT_DOUBLE_EQ(stream.positionMs(), 177400 / 176.4);
    // The song runs straight across the wrap.
    EXPECT_EQ(static_cast<int16_t>(ringSample(0) - ringSample(176398)), 1);
    EXPECT_EQ(static_cast<int16_t>(ringSample(998) - ringSample(0)), 499);
    stream.stop();
}

// A fill that lands between positionMs's cursor read and its read of the written position:
// the cursor then lies behind the new position, which must not read as a whole ring ahead.
TEST(AudioStream, PositionStaysRightWhenAFillLandsDuringItsRead) {
    Counter counter;
    const int created = fakeSound.created.load();
    AudioStream stream(countingFill, &counter, 44100, 1000);
    waitForBuffer(created + 1);
    moveCursorAndWait(1200);  // written up to 1200
    moveCursorAndWait(1600);  // 400 more played: too few to fill

    fakeSound.afterReadThread = std::this_thread::get_id();
    fakeSound.afterRead = [] {
        const int unlocks = fakeSound.unlocks.load();
        const uint64_t reads = fakeSound.cursorReads.load();
        fakeSound.cursor.store(3600);  // the stream now fills 1200..3600
        waitUntil([unlocks] { return fakeSound.unlocks.load() > unlocks; });
        // The stream records the region right after unlocking it, then polls again, unless
        // the read under way holds it off. Waiting longer only makes that record surer.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (fakeSound.cursorReads.load() < reads + 3 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    fakeSound.afterReadArmed.store(true, std::memory_order_release);
    const double during = stream.positionMs();
    EXPECT_FALSE(fakeSound.afterReadArmed.load());
    EXPECT_DOUBLE_EQ(during, 1600 / 176.4);  // the position at the cursor it read
    moveCursorAndWait(3600);
    EXPECT_DOUBLE_EQ(stream.positionMs(), 3600 / 176.4);
    stream.stop();
}

TEST(SongPlayer, HeardTimeAndFreshStarts) {
    calls.clear();
    const std::vector<uint8_t> bytes = song_writer::write(oneTrackSong({kRecorderType, {}}, {{{0, 50, false, 99}}}));
    SongPlayer player(SongSource{probeFactory, bytes.data(), bytes.size()}, 1);
    EXPECT_EQ(player.tempo(), 120);
    EXPECT_EQ(player.sampleRate(), 44100);
    EXPECT_EQ(player.lengthSeconds(), 1.0);
    EXPECT_EQ(player.timeSeconds(), 0.0);  // no stream yet

    const int created = fakeSound.created.load();
    player.start();
    waitForBuffer(created + 1);
    EXPECT_EQ(player.timeSeconds(), 0.0);
    moveCursorAndWait(1200);
    moveCursorAndWait(176000);
    EXPECT_EQ(player.timeSeconds(), 0.0);  // still inside the first second
    moveCursorAndWait(1000);
    EXPECT_DOUBLE_EQ(player.timeSeconds(), (177400 / 176.4 - 1000) / 1000);
    EXPECT_EQ(player.song->tracks[0].framePosition, 177400 / 4);

    const int destroyed = fakeSound.destroyed.load();
    player.start();  // a new stream and a freshly loaded song, from the beginning
    waitForBuffer(created + 2);
    EXPECT_EQ(fakeSound.destroyed.load(), destroyed + 1);
    EXPECT_EQ(player.timeSeconds(), 0.0);
    moveCursorAndWait(1200);
    EXPECT_EQ(player.song->tracks[0].framePosition, 300);
    const std::vector<Call> expected = {{0, true, 50, 99, 0}, {0, true, 50, 99, 0}};
    EXPECT_EQ(calls, expected);
}

// Stopping the player ends the stream, whose buffer's breaks it hands on, and the song; the
// player answers 0 from then on, and a second stop has nothing more to say.
TEST(SongPlayer, StopReportsTheBuffersBreaksAndLetsGo) {
    const std::vector<uint8_t> bytes = song_writer::write(oneTrackSong({kRecorderType, {}}, {{{0, 50, false, 99}}}));
    SongPlayer player(SongSource{probeFactory, bytes.data(), bytes.size()}, 3);
    const int created = fakeSound.created.load();
    player.start();
    waitForBuffer(created + 1);
    moveCursorAndWait(1200);
    fakeSound.breaks = SoundBreaks{3, 250};
    const int destroyed = fakeSound.destroyed.load();
    const SoundBreaks breaks = player.stop();
    fakeSound.breaks = SoundBreaks{};
    EXPECT_EQ(breaks.count, 3u);
    EXPECT_EQ(breaks.longestMilliseconds, 250u);
    EXPECT_EQ(fakeSound.destroyed.load(), destroyed + 1);
    EXPECT_EQ(player.song, nullptr);
    EXPECT_EQ(player.timeSeconds(), 0.0);
    EXPECT_EQ(player.tempo(), 0);
    EXPECT_EQ(player.stop().count, 0u);
}
