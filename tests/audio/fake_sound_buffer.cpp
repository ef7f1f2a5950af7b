// The hand-moved sound buffer.
#include "fake_sound_buffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound_buffer.h"

// Implements the sound buffer calls over one global record that the test thread and the stream
// thread share. The stream's calls fill it: a lock hands out pointers into the ring and logs its
// arguments, and a position read is counted. The wait helpers work from the other side, polling
// the counters until the stream has got there. The mutex guards the ring and the lock list, and
// the counters are atomic.
FakeSound fakeSound;

struct SoundBuffer {
    uint32_t bytes;
};

namespace {

// A guard against a hang, not a timing: the stream polls every few milliseconds.
template <class Done>
void waitFor(const Done& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the stream thread did not get there";
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace

void hearAndWait(uint64_t heard) {
    fakeSound.heard.store(heard);
    // The store comes first, so a read counted after this sample returns the new position. Once a
    // third such read starts, the polling thread is done with the first.
    const uint64_t reads = fakeSound.heardReads.load();
    waitFor([reads] { return fakeSound.heardReads.load() >= reads + 3; });
}

void waitUntil(const std::function<bool()>& done) { waitFor(done); }

void waitForBuffer(int count) {
    waitFor([count] { return fakeSound.created.load() >= count; });
}

SoundBuffer* soundBufferCreate(uint32_t, uint32_t bytes) {
    {
        std::lock_guard<std::mutex> lock(fakeSound.mutex);
        fakeSound.ring.assign(bytes, 0);
        fakeSound.locks.clear();
    }
    fakeSound.heard.store(0);
    // Counted last, so a test released by waitForBuffer finds the ring already cleared.
    ++fakeSound.created;
    return new SoundBuffer{bytes};
}

uint64_t soundBufferHeard(SoundBuffer*) {
    ++fakeSound.heardReads;
    return fakeSound.heard.load();
}

bool soundBufferLock(SoundBuffer* buffer, uint64_t from, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    std::lock_guard<std::mutex> lock(fakeSound.mutex);
    const uint32_t offset = static_cast<uint32_t>(from % buffer->bytes);
    // The first part stops at the ring's end: 300 bytes from 2900 in a ring of 1000 start at 900
    // and split into 100 and 200.
    const uint32_t first = bytes < buffer->bytes - offset ? bytes : buffer->bytes - offset;
    *part1 = fakeSound.ring.data() + offset;
    *size1 = first;
    *part2 = bytes > first ? fakeSound.ring.data() : nullptr;
    *size2 = bytes - first;
    fakeSound.locks.push_back({from, bytes, *size1, *size2});
    return true;
}

void soundBufferUnlock(SoundBuffer*, void*, uint32_t, void*, uint32_t) { ++fakeSound.unlocks; }

SoundBreaks soundBufferBreaks(SoundBuffer*) { return fakeSound.breaks; }

void soundBufferDestroy(SoundBuffer* buffer) {
    ++fakeSound.destroyed;
    delete buffer;
}
