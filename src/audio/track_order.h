// The order in which a song's tracks can render: every track after the tracks it hears.
#pragma once

#include <cstdint>

// One input of a track: `listener` takes sound from `source`.
struct TrackEdge {
    int32_t listener;
    int32_t source;
};

// Kahn's order over the edges, written to order[0..trackCount-1]: the tracks without
// inputs in index order, then each listener as its last source is ordered, in the order of
// the edges. Returns how many were ordered so, fewer than trackCount when some tracks sit
// on a cycle or hear one; those follow in index order. Time in proportion to the tracks and
// the edges.
int32_t orderTracks(int32_t trackCount, const TrackEdge* edges, int32_t edgeCount, int32_t* order);
