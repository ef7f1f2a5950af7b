// The ribbon buffer format the line shaders read: the 48-byte vertex, its strip-end markers
// and the index that separates strips.
#pragma once

#include <cstddef>
#include <cstdint>

struct Vec3 {
    float x, y, z;
};

struct Rgba {
    float r, g, b, a;
};

// One point of a line strip with adjacency. The renderer uploads the vertex array as is,
// with a stride of 48 bytes, so the order and the offsets below are the buffer format.
struct LineVertex {
    Vec3 position;    // "pos": where the point lies in the program's plane
    float thickness;  // "thickness": the builder's thickness when the vertex was made
    Vec3 normal;      // "normal": (marker, 0, -1); the marker tells how a strip ended
    Rgba color;       // "color": the builder's colour when the vertex was made
    float progress;   // "progress": running path length, cut by the revealed window
};

// Marker values carried in normal.x of the trailing adjacency vertex of an ended strip.
constexpr float kMarkerPenUp = 1.0f;  // ended by lifting the pen
constexpr float kMarkerMove = 2.0f;   // ended by a move, an arc, a state restore or at draw time

// Separates strips in the index array.
constexpr uint32_t kRestartIndex = 0xffffffffu;

static_assert(sizeof(LineVertex) == 48, "the vertex buffer stride is 48 bytes");
static_assert(offsetof(LineVertex, position) == 0);
static_assert(offsetof(LineVertex, thickness) == 12);
static_assert(offsetof(LineVertex, normal) == 16);
static_assert(offsetof(LineVertex, color) == 28);
static_assert(offsetof(LineVertex, progress) == 44);
