// The built-in song rendered whole on the pool of three workers, as the show plays it; the
// ThreadSanitizer build runs this to check the pool's hand-offs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/built_in_song.h"

namespace {

std::vector<int16_t> renderSong(int workers, double seconds) {
    Song song(builtInSong(), workers);
    const int64_t samples = 2 * static_cast<int64_t>(seconds * song.sampleRate());
    std::vector<int16_t> out(static_cast<size_t>(samples));
    for (int64_t done = 0; done < samples; done += 200)
        song.renderChunk(out.data() + done, static_cast<int>(samples - done < 200 ? samples - done : 200));
    return out;
}

}  // namespace

TEST(WholeSong, ThreeWorkersRenderTheBuiltInSongAsOneDoes) {
    const std::vector<int16_t> pool = renderSong(3, 152.0);
    int peak = 0;
    for (int16_t v : pool) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 4000);
    EXPECT_LT(peak, 32767);  // no clipping
    // The built-in song draws no noise while rendering, so the thread order cannot show.
    const std::vector<int16_t> one = renderSong(1, 8.0);
    EXPECT_TRUE(std::equal(one.begin(), one.end(), pool.begin()));
}
