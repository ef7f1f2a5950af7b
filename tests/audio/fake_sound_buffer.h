// A sound buffer under the test's hand: what has been heard moves only when the test says,
// and every lock is recorded. Implements the seam's sound buffer for the stream tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/sound_buffer.h"

struct FakeLock {
    uint64_t from;
    uint32_t bytes, size1, size2;
    bool operator==(const FakeLock&) const = default;
};

struct FakeSound {
    std::mutex mutex;
    std::vector<uint8_t> ring;    // the last buffer created
    std::vector<FakeLock> locks;  // every lock of the last buffer
    std::atomic<uint64_t> heard{0};
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<uint64_t> heardReads{0};
    std::atomic<int> unlocks{0};
    SoundBreaks breaks{};  // what the buffer reports
};

extern FakeSound fakeSound;

// Sets what has been heard and waits until the stream has polled it twice, so whatever that
// poll would fill has been filled.
void hearAndWait(uint64_t heard);
// Waits for the stream thread to create its buffer.
void waitForBuffer(int count);
// Waits until `done` holds, failing the test after a generous guard against a hang.
void waitUntil(const std::function<bool()>& done);
