// When a sound device that shows no progress counts as gone: a slow start on a crowded
// machine is not a loss, nor a driver that calls back in bursts; a device that played and
// then fell silent is.
#include "platform/sound_device_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kFrequency = 1000000;  // counts a second
constexpr int64_t kMs = kFrequency / 1000;

}  // namespace

// Devices that call back, each callback handing 186 ms; times in ms after opening. The
// rhythms are those seen from SDL's drivers: ALSA (through its PulseAudio plugin) asks for
// four callbacks at once, waits 1.15 s, then one every 186 ms; PulseAudio asks for one, waits
// 1.9 s, then one every 146 to 219 ms.
TEST(SoundDeviceWatch, CallbacksInBurstsAreNoLossButSilenceAfterPlayingIs) {
    const struct {
        const char* what;
        std::vector<int64_t> calls;
        int64_t askedAt;
        bool gone;
    } cases[] = {
        {"no callback yet, 1.5 s after opening", {}, 1500, false},
        {"no callback 5.1 s after opening", {}, 5100, true},
        {"PulseAudio's first wait, 1.9 s", {1}, 1900, false},
        {"ALSA's first wait, 1.3 s after a burst of four", {2, 2, 3, 3}, 1300, false},
        {"a burst of four, then nothing for 5.1 s", {2, 2, 3, 3}, 5105, true},
        {"ALSA playing: 186 ms after its last callback", {2, 2, 3, 3, 1148, 1334, 1520}, 1706, false},
        {"ALSA playing, then 1 s beyond what it held", {2, 2, 3, 3, 1148, 1334, 1520}, 2710, true},
        {"a burst of four while playing (a restart), then 1.3 s", {1, 1900, 2100, 2300, 2300, 2300, 2300}, 3600, false},
        {"that burst, then 1 s beyond what it held", {1, 1900, 2100, 2300, 2300, 2300, 2300}, 4050, true},
        {"PulseAudio playing, a callback late by 0.7 s", {1, 1900, 2119, 2265}, 3150, false},
        {"PulseAudio playing, then silent for 1.1 s", {1, 1900, 2119, 2265}, 3365, true},
    };
    for (const auto& c : cases) {
        SoundDeviceWatch watch;
        const int64_t opened = 10 * kFrequency;
        watch.opened(opened);
        for (int64_t at : c.calls) watch.calledBack(opened + at * kMs, 186 * kMs);
        EXPECT_EQ(watch.gone(opened + c.askedAt * kMs, kFrequency), c.gone) << c.what;
    }
}

// Devices whose cursor is read: it moved, or it stands still.
TEST(SoundDeviceWatch, ACursorStandingStillOnceItMovedIsALoss) {
    const struct {
        const char* what;
        bool moved;
        int64_t stillMs;
        bool gone;
    } cases[] = {
        {"a cursor that has not moved 1.5 s after opening", false, 1500, false},
        {"a cursor still for 0.7 s", true, 700, false},
        {"a cursor still for 0.9 s", true, 900, true},
        {"a counter read before the last move", true, -5000, false},
    };
    for (const auto& c : cases) {
        SoundDeviceWatch watch;
        watch.opened(10 * kFrequency);
        if (c.moved) watch.progressed(20 * kFrequency);
        EXPECT_EQ(watch.gone(watch.lastProgress + c.stillMs * kMs, kFrequency), c.gone) << c.what;
    }
}
