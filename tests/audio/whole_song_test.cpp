// The built-in song rendered whole on the pool of three workers in regions of the sizes the
// stream asks for, as the show plays it; the ThreadSanitizer build runs this to check the
// pool's hand-offs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/built_in_song.h"

namespace {

// Regions of `samples` samples each in turn, round and round, the last one cut short.
std::vector<int16_t> renderSong(int workers, double seconds, std::vector<int64_t> regions) {
    Song song(builtInSong(), workers);
    const int64_t samples = 2 * static_cast<int64_t>(seconds * song.sampleRate());
    std::vector<int16_t> out(static_cast<size_t>(samples));
    for (int64_t done = 0, i = 0; done < samples; ++i) {
        const int64_t n = std::min(regions[static_cast<size_t>(i) % regions.size()], samples - done);
        song.renderChunk(out.data() + done, static_cast<int>(n));
        done += n;
    }
    return out;
}

}  // namespace

TEST(WholeSong, ThreeWorkersRenderTheBuiltInSongAsOneDoes) {
    // About 3 ms each, as the stream polls on a quiet machine, and now and then a long one as
    // after a stall.
    const std::vector<int16_t> pool = renderSong(3, 152.0, {600, 512, 200, 600, 8820, 600});
    int peak = 0;
    for (int16_t v : pool) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 4000);
    EXPECT_LT(peak, 32767);  // no clipping
    // The built-in song draws no noise while rendering, so the thread order cannot show.
    const std::vector<int16_t> one = renderSong(1, 8.0, {200});
    EXPECT_TRUE(std::equal(one.begin(), one.end(), pool.begin()));
}
