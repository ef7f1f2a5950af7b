// Which part of a program item's path is shown at a time: the drawn-on head and the erased
// tail as fractions of the path, and the seed of the current period.
#pragma once

#include <cstdint>

struct ShowEntry;

struct RevealWindow {
    float tail;  // fraction of the path already erased
    float head;  // fraction of the path drawn on
};

// `t` lies in [start, end) of the entry.
RevealWindow revealAt(const ShowEntry& entry, float t);
// The entry's seed (42 for 0), plus 0x9E3779B1 at every period boundary, wrapping at 32 bits.
int32_t periodSeed(const ShowEntry& entry, float t);
