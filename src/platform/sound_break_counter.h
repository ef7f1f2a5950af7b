// How every sound buffer backend counts its breaks (see SoundBreaks), in heard positions: the
// ring plays its first pass as silence, and a refill up to a position makes the ring fresh
// up to one ring beyond it. Whatever the device takes beyond the fresh limit
// is a break, which ends with the next refill.
#pragma once

#include <cstdint>

#include "platform/sound_buffer.h"

struct SoundBreakCounter {
    uint64_t fresh = 0;
    uint32_t count = 0;
    uint64_t longestBytes = 0;

    void start(uint32_t ringBytes) { fresh = ringBytes; }

    // A refill up to position `end` just ended, the device having taken `played`.
    void refilled(uint64_t played, uint64_t end, uint32_t ringBytes) {
        if (played > fresh) {
            ++count;
            if (played - fresh > longestBytes) longestBytes = played - fresh;
        }
        if (end + ringBytes > fresh) fresh = end + ringBytes;
    }

    SoundBreaks breaks(uint64_t played, uint32_t sampleRate) const {
        uint32_t total = count;
        uint64_t longest = longestBytes;
        if (played > fresh) {
            ++total;
            if (played - fresh > longest) longest = played - fresh;
        }
        return SoundBreaks{total, static_cast<uint32_t>(longest * 1000 / 4 / sampleRate)};
    }
};
