// The output stream and the song player on a hand-moved sound buffer.
#include <gtest/gtest.h>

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

TEST(AudioStream, FillsHeardRegionsOfAtLeast1000Bytes) {
    Counter counter;
    const int created = fakeSound.created.load();
    AudioStream stream(countingFill, &counter, 44100, 1000);
    EXPECT_EQ(stream.bufferBytes(), 176400);
    waitForBuffer(created + 1);

    hearAndWait(500);  // under 1000 bytes: left for later
    EXPECT_TRUE(locks().empty());
    hearAndWait(1200);
    EXPECT_EQ(locks(), (std::vector<FakeLock>{{0, 1200, 1200, 0}}));
    EXPECT_EQ(stream.songSeconds(), 0.0);  // the ring's first pass is silence

    hearAndWait(176000);
    hearAndWait(177400);  // wraps: 400 bytes at the end, 1000 at the start
    const std::vector<FakeLock> expected = {{0, 1200, 1200, 0}, {1200, 174800, 174800, 0}, {176000, 1400, 400, 1000}};
    EXPECT_EQ(locks(), expected);
    EXPECT_EQ(counter.counts, (std::vector<int>{600, 87400, 200, 500}));
    EXPECT_DOUBLE_EQ(stream.songSeconds(), (177400 / 176.4 - 1000) / 1000);
    // The song runs straight across the wrap.
    EXPECT_EQ(static_cast<int16_t>(ringSample(0) - ringSample(176398)), 1);
    EXPECT_EQ(static_cast<int16_t>(ringSample(998) - ringSample(0)), 499);
    stream.stop();
}

// A stream held up for whole rings fills only the part of a ring heard beyond them: the
// rings in between played again unwritten, so the song's time leaves them out.
TEST(AudioStream, RingsHeardWhileHeldUpAreNotTheSongs) {
    Counter counter;
    const int created = fakeSound.created.load();
    AudioStream stream(countingFill, &counter, 44100, 1000);
    waitForBuffer(created + 1);
    hearAndWait(1200);
    hearAndWait(1200 + 2 * 176400 + 3000);
    EXPECT_EQ(locks(), (std::vector<FakeLock>{{0, 1200, 1200, 0}, {1200 + 2 * 176400, 3000, 3000, 0}}));
    EXPECT_EQ(counter.counts, (std::vector<int>{600, 1500}));
    hearAndWait(530000);
    EXPECT_DOUBLE_EQ(stream.songSeconds(), ((530000 - 2 * 176400) / 176.4 - 1000) / 1000);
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
    hearAndWait(1200);
    hearAndWait(176000);
    EXPECT_EQ(player.timeSeconds(), 0.0);  // still inside the first second
    hearAndWait(177400);
    EXPECT_DOUBLE_EQ(player.timeSeconds(), (177400 / 176.4 - 1000) / 1000);
    EXPECT_EQ(player.song->tracks[0].framePosition, 177400 / 4);

    const int destroyed = fakeSound.destroyed.load();
    player.start();  // a new stream and a freshly loaded song, from the beginning
    waitForBuffer(created + 2);
    EXPECT_EQ(fakeSound.destroyed.load(), destroyed + 1);
    EXPECT_EQ(player.timeSeconds(), 0.0);
    hearAndWait(1200);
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
    hearAndWait(1200);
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
