// A sound buffer under the test's hand: the play cursor moves only when the test says, and
// every lock is recorded. Implements the seam's sound buffer for the stream tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound_buffer.h"

struct FakeLock {
    uint32_t offset, bytes, size1, size2;
    bool operator==(const FakeLock&) const = default;
};

struct FakeSound {
    std::mutex mutex;
    std::vector<uint8_t> ring;    // the last buffer created
    std::vector<FakeLock> locks;  // every lock of the last buffer
    std::atomic<uint32_t> cursor{0};
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<uint64_t> cursorReads{0};
    std::atomic<int> unlocks{0};
    SoundBreaks breaks{};  // what the buffer reports
    // Run once, on `afterReadThread`, between its next cursor read and the read's return:
    // what the stream thread does then happens between reading the cursor and using it.
    std::function<void()> afterRead;
    std::thread::id afterReadThread;
    std::atomic<bool> afterReadArmed{false};
};

extern FakeSound fakeSound;

// Sets the cursor and waits until the stream has polled it twice, so whatever that poll
// would fill has been filled.
void moveCursorAndWait(uint32_t cursor);
// Waits for the stream thread to create its buffer.
void waitForBuffer(int count);
// Waits until `done` holds, failing the test after a generous guard against a hang.
void waitUntil(const std::function<bool()>& done);
