// When the preview's music restarts, stops or plays on, and where a restart begins the song.
#include <gtest/gtest.h>

#include "preview/preview_music.h"

using preview::MusicStep;

TEST(PreviewMusic, FollowsTheClock) {
    struct Case {
        bool playing, paused;
        float last, time;
        MusicStep step;
    };
    const Case cases[] = {
        {false, false, 0.0f, 0.0f, MusicStep::Start},    // the first frame
        {true, false, 10.0f, 10.016f, MusicStep::Keep},  // playing on
        {true, true, 10.0f, 10.0f, MusicStep::Stop},     // pause
        {false, true, 10.0f, 10.0f, MusicStep::Keep},    // still paused
        {false, false, 10.0f, 10.0f, MusicStep::Start},  // resumed
        {true, false, 10.0f, 12.0f, MusicStep::Start},   // a bar forward
        {true, false, 31.9f, 16.0f, MusicStep::Start},   // a loop's wrap, or a seek back
        {true, false, 10.0f, 10.4f, MusicStep::Keep},    // a slow frame is no jump
    };
    for (const Case& c : cases)
        EXPECT_EQ(preview::musicStep(c.playing, c.paused, c.last, c.time), c.step)
            << c.playing << c.paused << " " << c.last << " -> " << c.time;
}

TEST(PreviewMusic, StartsOneBufferAhead) {
    // The first rendered sample is heard one buffer later, when the picture has moved on by as
    // much.
    EXPECT_EQ(preview::startFrame(0.0, 44100, 1000), 44100);
    EXPECT_EQ(preview::startFrame(16.0, 44100, 1000), 17 * 44100);
    EXPECT_EQ(preview::startFrame(2.5, 44100, 500), 132300);
}
