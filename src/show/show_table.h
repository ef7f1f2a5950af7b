// The built-in timeline: one row per program item, in drawing order.
#pragma once

#include <cstddef>
#include <cstdint>

// One timeline entry, 72 bytes as stored.
struct ShowEntry {
    const uint8_t* program;  // the program's bytes, in the built-in data
    uint64_t programLength;  // bytes
    float start;             // show time (s) from which the entry is active
    float end;               // show time (s) from which it is no longer active
    float drawIn;            // seconds over which the lines are revealed; 0: all at once
    float drawOut;           // seconds over which they are erased before the end; 0: never
    float scaleX;            // scene transform, applied before the aspect correction
    float scaleY;
    float offsetX;
    float offsetY;
    int32_t steps;  // the reveal is quantised to this many steps; <= 0: continuous
    int32_t seed;   // seed of the seeded random numbers; 0 stands for 42
    float period;   // length (s) of a repeating cycle from start; <= 0: none
    float window;   // visible length of each cycle; <= 0: the whole period
    uint8_t glow;   // 1: drawn inside the glow group
    uint8_t reserved[7] = {};
};

static_assert(sizeof(ShowEntry) == 72, "rows are stored as 72 bytes");
static_assert(offsetof(ShowEntry, start) == 16 && offsetof(ShowEntry, steps) == 48 && offsetof(ShowEntry, glow) == 64,
              "row layout");

constexpr uint32_t kShowEntryCount = 37;
extern const ShowEntry ShowTable[kShowEntryCount];
