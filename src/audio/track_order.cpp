// Kahn's order with each source's listeners listed once, so that every edge is followed
// once.
#include "audio/track_order.h"

// Orders tracks so that sources come before their listeners, and returns how many could be
// ordered. Counting edges per source gives each source a slice of one listeners array. Tracks on a
// cycle, or fed by one, are appended afterwards, so order is always filled.
int32_t orderTracks(int32_t trackCount, const TrackEdge* edges, int32_t edgeCount, int32_t* order) {
    int32_t* waiting = new int32_t[trackCount]();  // inputs whose source is not yet ordered
    int32_t* firstListener = new int32_t[trackCount + 1]();
    for (int32_t e = 0; e < edgeCount; ++e) {
        ++waiting[edges[e].listener];
        ++firstListener[edges[e].source + 1];
    }
    // Turns counts into start offsets: if track 0 of three feeds 1 and 2, the array becomes 0, 2,
    // 2, 2.
    for (int32_t t = 0; t < trackCount; ++t) firstListener[t + 1] += firstListener[t];
    int32_t* listeners = new int32_t[edgeCount > 0 ? edgeCount : 1];
    int32_t* filled = new int32_t[trackCount]();
    for (int32_t e = 0; e < edgeCount; ++e) {
        const int32_t source = edges[e].source;
        listeners[firstListener[source] + filled[source]++] = edges[e].listener;
    }
    int32_t count = 0;
    for (int32_t t = 0; t < trackCount; ++t)
        if (waiting[t] == 0) order[count++] = t;
    // order doubles as the queue, and count grows while the loop runs.
    for (int32_t k = 0; k < count; ++k)
        for (int32_t l = firstListener[order[k]]; l < firstListener[order[k] + 1]; ++l)
            if (--waiting[listeners[l]] == 0) order[count++] = listeners[l];
    const int32_t ordered = count;
    for (int32_t t = 0; t < trackCount && count < trackCount; ++t)
        if (waiting[t] > 0) order[count++] = t;
    delete[] filled;
    delete[] listeners;
    delete[] firstListener;
    delete[] waiting;
    return ordered;
}
