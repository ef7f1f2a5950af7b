// The render workers of one song: a region of chunks handed to the pool at once, its tracks
// claimed by compare-exchange once their sources are done, and worker 0 rendering alone
// while the pool costs more than it gives.
#pragma once

#include <atomic>
#include <cstdint>

struct PlatformThread;
struct PlatformEvent;
class Song;

class WorkerPool {
  public:
    // Orders the song's tracks and starts `workerCount` - 1 worker threads; the thread that
    // calls render is worker 0. The song must outlive the pool.
    WorkerPool(Song& song, int workerCount);
    // Stops and joins the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Renders the next `frames` of every track (at most the sample rate) into the start of
    // its buffers, in chunks of 100, the last one shorter.
    void render(int frames);
    // One wake-up of worker `index` (1 and up): helps with the current region until no track
    // of it is left to claim. False once the pool is shutting down.
    bool workerStep(int index);

  private:
    // Claims and renders tracks of `regionNumber` until none is left to claim; worker 0
    // (`untilDone`) also waits for the others' to finish.
    void renderRegion(uint32_t regionNumber, int frames, bool untilDone);
    // Whether worker 0 shares the next region of `frames`, which it may.
    bool choosePool(int frames);

    Song& song;
    int32_t workerCount;
    PlatformThread** workers;  // workerCount - 1 threads, for workers 1 and up
    std::atomic<bool> quit;
    PlatformEvent** workerEvents;  // one auto-reset event per worker; 0 is unused
    int32_t* order;                // track indices with every source before its listeners
    // Each track's progress: twice the regions it has rendered, plus 1 while a worker renders
    // one. A region's number is thus part of every claim, so a worker that wakes after its
    // region has ended can claim nothing of the next one by mistake.
    std::atomic<int32_t>* states;
    uint32_t region;                  // the region worker 0 renders or last rendered
    std::atomic<uint64_t> job;        // that region's number in the high word, its frames in the low
    std::atomic<int32_t> tracksLeft;  // tracks of the region not yet rendered
    // What a frame has cost worker 0 lately alone and with the pool, in counter ticks (0
    // before it knows), and the try of the other way that runs for `trialFrames` more frames.
    double soloCost;
    double poolCost;
    bool trialPooled;
    int64_t trialFrames;
    int64_t sinceTrial;     // frames since the last try began
    int64_t lastRegionEnd;  // performance counter when worker 0 last finished a region
};
