// The render workers: the pool's start and teardown, the regions it renders and the choice
// between rendering alone and with the pool.
//
// Worker 0 never waits for a helper to wake: what no helper has claimed it renders itself,
// and it waits only for tracks a helper is rendering. On a machine with more runnable threads
// than cores a woken helper can wait a whole time slice for a core; it then finds its region
// finished and claims nothing.
#include "audio/worker_pool.h"

#include "audio/denormal_guard.h"
#include "audio/song.h"
#include "audio/track_order.h"
#include "platform/clock.h"
#include "platform/threads.h"

namespace {

constexpr int kChunkFrames = 100;
// Worker 0 keeps what a frame has cost lately with the pool and alone (regions timed on
// the counter, the scheduler's delays included) and takes the cheaper; every few seconds of
// song it tries the other for a moment, ending the try at once when that costs twice as much.
constexpr int kTrialEverySeconds = 4;
constexpr int kTrialsPerSecond = 50;  // a try lasts 1/50 s of song
// A region this long is worth waking sleeping helpers for: alone, worker 0 takes a
// millisecond or more over it. A shorter one is shared only while the helpers still watch
// for work after the last region (the events' watch, a tenth of a millisecond); the stream's
// few chunks every 3 ms are cheaper alone than the wake-ups, which on a crowded machine can
// wait a whole time slice.
constexpr int kWakeWorthFrames = 4096;

struct WorkerStart {
    WorkerPool* pool;
    int index;
};

void workerLoop(void* argument) {
    WorkerStart* start = static_cast<WorkerStart*>(argument);
    WorkerPool* pool = start->pool;
    const int index = start->index;
    delete start;
    while (pool->workerStep(index)) {
    }
}

int32_t progress(uint32_t regionsDone) { return static_cast<int32_t>(2u * regionsDone); }

// A job word: the region's number, whether helpers may join it, and its frames.
constexpr uint64_t kPooled = uint64_t{1} << 31;
uint64_t jobWord(uint32_t regionNumber, bool pooled, int frames) {
    return static_cast<uint64_t>(regionNumber) << 32 | (pooled ? kPooled : 0) | static_cast<uint32_t>(frames);
}

// The spin-wait hint of x86 processors; WebAssembly's SSE2 emulation has none.
void cpuRelax() {
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_ia32_pause();
#endif
}

}  // namespace

WorkerPool::WorkerPool(Song& target, int workerTotal) : song(target), workerCount(workerTotal) {
    // Every source before its listeners: one pass over `order` finds every track ready in
    // turn, so a region costs time in proportion to its tracks and inputs.
    int32_t inputTotal = 0;
    for (int32_t t = 0; t < song.trackCount; ++t) inputTotal += song.tracks[t].inputCount;
    TrackEdge* edges = new TrackEdge[inputTotal > 0 ? inputTotal : 1];
    int32_t edgeCount = 0;
    for (int32_t t = 0; t < song.trackCount; ++t)
        for (int32_t i = 0; i < song.tracks[t].inputCount; ++i)
            edges[edgeCount++] = {t, song.tracks[t].inputs[i].source};
    order = new int32_t[song.trackCount];
    orderTracks(song.trackCount, edges, edgeCount, order);
    delete[] edges;
    states = new std::atomic<int32_t>[song.trackCount];
    for (int32_t t = 0; t < song.trackCount; ++t) states[t].store(progress(0), std::memory_order_relaxed);
    region = 0;
    job.store(0, std::memory_order_relaxed);
    tracksLeft.store(0, std::memory_order_relaxed);
    // The song starts with a try alone, then with the pool, whose cost is not known yet.
    soloCost = 0.0;
    poolCost = 0.0;
    trialPooled = false;
    trialFrames = song.rateHz / kTrialsPerSecond;
    sinceTrial = 0;
    lastRegionEnd = 0;
    workerEvents = new PlatformEvent*[workerCount];
    for (int32_t i = 0; i < workerCount; ++i) workerEvents[i] = eventCreate();
    quit.store(false, std::memory_order_relaxed);
    workers = nullptr;
    if (workerCount > 1) {
        workers = new PlatformThread*[workerCount - 1];
        for (int32_t i = 1; i < workerCount; ++i)
            workers[i - 1] = threadCreate(workerLoop, new WorkerStart{this, i}, true);
    }
}

WorkerPool::~WorkerPool() {
    quit.store(true, std::memory_order_release);
    if (workerCount > 1) {
        for (int32_t i = 1; i < workerCount; ++i) eventSignal(workerEvents[i]);
        for (int32_t i = 0; i < workerCount - 1; ++i) threadJoin(workers[i]);
        delete[] workers;
    }
    for (int32_t i = 0; i < workerCount; ++i) eventDestroy(workerEvents[i]);
    delete[] workerEvents;
    delete[] states;
    delete[] order;
}

void WorkerPool::render(int frames) {
    DenormalGuard guard;
    PerformanceClock& clock = systemClock();
    const int64_t started = clock.counter();
    const bool watched = started - lastRegionEnd < clock.frequency() / 10000;
    const bool shareable = workerCount > 1 && (watched || frames >= kWakeWorthFrames);
    const bool pooled = shareable && choosePool(frames);
    ++region;
    tracksLeft.store(song.trackCount, std::memory_order_relaxed);
    // The release publishes the count above, and every helper reads the job before it claims.
    job.store(jobWord(region, pooled, frames), std::memory_order_release);
    if (pooled)
        for (int32_t i = 1; i < workerCount; ++i) eventSignal(workerEvents[i]);
    renderRegion(region, frames, true);
    lastRegionEnd = clock.counter();
    if (shareable) {
        const double cost = static_cast<double>(lastRegionEnd - started) / frames;
        double& kept = pooled ? poolCost : soloCost;
        kept = kept == 0.0 ? cost : kept + (cost - kept) / 8.0;
        const double other = pooled ? soloCost : poolCost;
        if (trialFrames > 0 && pooled == trialPooled && other > 0.0 && cost > 2.0 * other) trialFrames = 0;
    }
}

bool WorkerPool::choosePool(int frames) {
    if (trialFrames > 0) {
        trialFrames -= frames;
        return trialPooled;
    }
    const bool cheaper = poolCost < soloCost;
    sinceTrial += frames;
    if (sinceTrial >= static_cast<int64_t>(kTrialEverySeconds) * song.rateHz) {
        sinceTrial = 0;
        trialPooled = !cheaper;
        trialFrames = song.rateHz / kTrialsPerSecond;
    }
    return cheaper;
}

void WorkerPool::renderRegion(uint32_t regionNumber, int frames, bool untilDone) {
    const int32_t pending = progress(regionNumber - 1);
    const int32_t claimed = pending + 1;
    const int32_t done = progress(regionNumber);
    int32_t first = 0;  // every track before order[first] is claimed or done
    uint32_t idlePasses = 0;
    while (tracksLeft.load(std::memory_order_acquire) != 0) {
        bool renderedAny = false;
        for (int32_t k = first; k < song.trackCount; ++k) {
            const int32_t t = order[k];
            if (states[t].load(std::memory_order_acquire) != pending) {
                if (k == first) ++first;
                continue;
            }
            const Track& track = song.tracks[t];
            bool ready = true;
            for (int32_t i = 0; i < track.inputCount && ready; ++i)
                ready = states[track.inputs[i].source].load(std::memory_order_acquire) == done;
            if (!ready) continue;
            int32_t expected = pending;
            if (!states[t].compare_exchange_strong(expected, claimed, std::memory_order_acquire,
                                                   std::memory_order_relaxed))
                continue;
            for (int offset = 0; offset < frames; offset += kChunkFrames)
                song.tracks[t].render(frames - offset < kChunkFrames ? frames - offset : kChunkFrames, offset);
            states[t].store(done, std::memory_order_release);
            tracksLeft.fetch_sub(1, std::memory_order_acq_rel);
            renderedAny = true;
        }
        if (renderedAny) continue;
        // Nothing to claim now. A helper stays while its region lasts, in case a track it
        // waits for finishes, and leaves as soon as the region is over or replaced.
        if (!untilDone && static_cast<uint32_t>(job.load(std::memory_order_acquire) >> 32) != regionNumber) break;
        // Now and then the processor goes to a thread that waits for it: under a real-time
        // policy the one a claimed track waits for may sit on this very processor.
        if (++idlePasses % 64 == 0)
            threadYield();
        else
            cpuRelax();
    }
}

bool WorkerPool::workerStep(int index) {
    eventWait(workerEvents[index]);
    if (quit.load(std::memory_order_acquire)) return false;
    DenormalGuard guard;
    // A wake-up left over from an earlier region finds worker 0 alone, or the job moved on.
    const uint64_t current = job.load(std::memory_order_acquire);
    if ((current & kPooled) != 0)
        renderRegion(static_cast<uint32_t>(current >> 32), static_cast<int>(current & (kPooled - 1)), false);
    return true;
}
