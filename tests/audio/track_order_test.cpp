// The one order of a song's tracks that the pool renders in and the checker finds cycles by.
#include "audio/track_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct OrderCase {
    const char* name;
    int32_t tracks;
    std::vector<TrackEdge> edges;  // {listener, source}
    std::vector<int32_t> expected;
    int32_t ordered;
};

// Sources come before their listeners, and listeners in the order of the edges once their
// last source is in; what a cycle holds back follows in index order.
TEST(TrackOrder, SourcesFirstAndCyclesLast) {
    const OrderCase cases[] = {
        {"no inputs", 3, {}, {0, 1, 2}, 3},
        {"a chain listed backwards", 4, {{0, 1}, {1, 2}, {2, 3}}, {3, 2, 1, 0}, 4},
        {"a diamond waits for both sides", 4, {{3, 1}, {3, 2}, {1, 0}, {2, 0}}, {0, 1, 2, 3}, 4},
        {"two inputs from one source", 3, {{2, 0}, {2, 0}, {1, 2}}, {0, 2, 1}, 3},
        {"listeners in edge order", 4, {{3, 0}, {1, 0}, {2, 0}}, {0, 3, 1, 2}, 4},
        {"a track hearing itself", 3, {{1, 1}, {2, 0}}, {0, 2, 1}, 2},
        {"a cycle and a track that hears it", 5, {{1, 3}, {3, 1}, {4, 1}, {2, 0}}, {0, 2, 1, 3, 4}, 2},
    };
    for (const OrderCase& c : cases) {
        std::vector<int32_t> order(c.tracks, -1);
        const int32_t ordered =
            orderTracks(c.tracks, c.edges.data(), static_cast<int32_t>(c.edges.size()), order.data());
        EXPECT_EQ(ordered, c.ordered) << c.name;
        EXPECT_EQ(order, c.expected) << c.name;
    }
}

}  // namespace
