// How every sound buffer backend counts its breaks (see SoundBreaks), in absolute bytes: the
// ring plays its first pass as silence, and a refill up to the play cursor makes the ring
// fresh up to one ring beyond that cursor. Whatever the device takes beyond the fresh limit
// is a break, which ends with the next refill.
#pragma once

#include <cstdint>

#include "platform/sound_buffer.h"

struct SoundBreakCounter {
    uint64_t fresh = 0;
    uint32_t count = 0;
    uint64_t longestBytes = 0;

    void start(uint32_t ringBytes) { fresh = ringBytes; }

    // A refill up to `cursor` (absolute bytes) just ended, the device having taken `played`.
    void refilled(uint64_t played, uint64_t cursor, uint32_t ringBytes) {
        if (played > fresh) {
            ++count;
            if (played - fresh > longestBytes) longestBytes = played - fresh;
        }
        if (cursor + ringBytes > fresh) fresh = cursor + ringBytes;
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

// The absolute position of ring offset `offset` at or just before `now` (absolute bytes).
inline uint64_t absoluteBefore(uint64_t now, uint32_t offset, uint32_t ringBytes) {
    const uint64_t behind = (now % ringBytes + ringBytes - offset) % ringBytes;
    return now >= behind ? now - behind : 0;
}
