// When a sound device that shows no progress counts as gone: a slow start on a crowded
// machine is not a loss, a device that played and then fell silent is.
#include "platform/sound_device_watch.h"

#include <gtest/gtest.h>

TEST(SoundDeviceWatch, ASlowStartIsNotALossButSilenceAfterPlayingIs) {
    constexpr int64_t kFrequency = 1000000;  // counts a second
    const struct {
        const char* what;
        bool played;
        int64_t silentMs;
        int64_t periodMs;
        bool gone;
    } cases[] = {
        {"first callback 1.5 s after opening", false, 1500, 186, false},
        {"no callback 5.1 s after opening", false, 5100, 186, true},
        {"a callback late by less than 0.8 s", true, 900, 186, false},
        {"no callback for 0.8 s beyond the period", true, 1100, 186, true},
        {"a cursor still for 0.9 s", true, 900, 0, true},
        {"a counter read before the last progress", true, -5000, 0, false},
    };
    for (const auto& c : cases) {
        SoundDeviceWatch watch;
        watch.opened(10 * kFrequency);
        if (c.played) watch.progressed(20 * kFrequency);
        const int64_t now = watch.lastProgress + c.silentMs * kFrequency / 1000;
        EXPECT_EQ(watch.gone(now, kFrequency, c.periodMs), c.gone) << c.what;
    }
}
