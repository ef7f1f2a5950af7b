// The render workers: tracks claimed by compare-exchange once their sources are done, the
// master converted to 16-bit samples, and the pool's start and teardown.
#include "audio/denormal_guard.h"
#include "audio/song.h"
#include "platform/threads.h"

namespace {

struct WorkerStart {
    Song* song;
    int index;
};

void workerLoop(void* argument) {
    WorkerStart* start = static_cast<WorkerStart*>(argument);
    Song* song = start->song;
    const int index = start->index;
    delete start;
    while (song->workerStep(index)) {
    }
}

// The master's float sample as 16 bits: the product in float, truncated toward zero, then
// clamped. Values beyond the 16-bit range (and NaN) are decided before the conversion, which
// would be undefined for them; within range the result is the truncation itself.
int16_t toPcm(float sample) {
    const float v = sample * 32767.0f;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    if (v != v) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

}  // namespace

void Song::startWorkers() {
    workerEvents = new PlatformEvent*[workerCount];
    for (int32_t i = 0; i < workerCount; ++i) workerEvents[i] = eventCreate();
    doneEvent = eventCreate();
    quit.store(false, std::memory_order_relaxed);
    countdown.store(0, std::memory_order_relaxed);
    chunkFrames = 0;
    workers = nullptr;
    if (workerCount > 1) {
        workers = new PlatformThread*[workerCount - 1];
        for (int32_t i = 1; i < workerCount; ++i)
            workers[i - 1] = threadCreate(workerLoop, new WorkerStart{this, i}, true);
    }
}

void Song::renderChunk(int16_t* out, int n) {
    DenormalGuard guard;
    for (int32_t t = 0; t < trackCount; ++t) states[t].store(Pending, std::memory_order_relaxed);
    chunkFrames = n / 2;
    countdown.store(workerCount, std::memory_order_relaxed);
    // The event signals order the stores above before every worker's wake-up.
    for (int32_t i = 0; i < workerCount; ++i) eventSignal(workerEvents[i]);
    workerStep(0);
    eventWait(doneEvent);
    const Track& master = tracks[trackCount - 1];
    for (int i = 0; i < n; ++i) out[i] = toPcm(master.buffers[i & 1][i / 2]);
}

bool Song::workerStep(int index) {
    eventWait(workerEvents[index]);
    if (quit.load(std::memory_order_acquire)) return false;
    DenormalGuard guard;
    std::atomic<int32_t>& masterState = states[trackCount - 1];
    while (masterState.load(std::memory_order_acquire) != Done) {
        for (int32_t t = 0; t < trackCount; ++t) {
            if (states[t].load(std::memory_order_acquire) != Pending) continue;
            const Track& track = tracks[t];
            bool ready = true;
            for (int32_t i = 0; i < track.inputCount && ready; ++i)
                ready = states[track.inputs[i].source].load(std::memory_order_acquire) == Done;
            if (!ready) continue;
            int32_t expected = Pending;
            if (!states[t].compare_exchange_strong(expected, Claimed, std::memory_order_acquire,
                                                   std::memory_order_relaxed))
                continue;
            tracks[t].render(chunkFrames);
            states[t].store(Done, std::memory_order_release);
            break;
        }
    }
    // The last worker out publishes every track it did not render itself to renderChunk.
    if (countdown.fetch_sub(1, std::memory_order_acq_rel) == 1) eventSignal(doneEvent);
    return true;
}

Song::~Song() {
    quit.store(true, std::memory_order_release);
    if (workerCount > 1) {
        for (int32_t i = 0; i < workerCount; ++i) eventSignal(workerEvents[i]);
        for (int32_t i = 0; i < workerCount - 1; ++i) threadJoin(workers[i]);
        delete[] workers;
    }
    for (int32_t i = 0; i < deviceCount; ++i)
        if (devices[i] != nullptr) devices[i]->destroy(1);
    delete[] devices;
    delete[] deviceTypes;
    for (int32_t p = 0; p < patternCount; ++p) delete[] patterns[p].events;
    delete[] patterns;
    for (int32_t t = 0; t < trackCount; ++t) {
        Track& track = tracks[t];
        for (float* buffer : track.buffers) delete[] buffer;
        delete[] track.inputs;
        delete[] track.chain;
        for (int32_t a = 0; a < track.automationCount; ++a) delete[] track.automations[a].points;
        delete[] track.automations;
    }
    delete[] tracks;
    delete[] states;
    for (int32_t i = 0; i < workerCount; ++i) eventDestroy(workerEvents[i]);
    eventDestroy(doneEvent);
    delete[] workerEvents;
}
