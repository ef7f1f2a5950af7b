// The noise seed, advanced with a compare-and-swap so concurrent render workers never
// lose or tear an update.
#include "synth/noise.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<uint32_t> seed{1};

}  // namespace

void resetNoiseSeed() { seed.store(1, std::memory_order_relaxed); }

float NextRandom() {
    uint32_t current = seed.load(std::memory_order_relaxed);
    uint32_t next = current * 22695477u;
    while (!seed.compare_exchange_weak(current, next, std::memory_order_relaxed)) next = current * 22695477u;
    // Remainder with the sign of the dividend, as C++ integer division truncates.
    const int32_t r = static_cast<int32_t>(next) % 255;
    return static_cast<float>(r) * 0.003921568859368563f;
}
