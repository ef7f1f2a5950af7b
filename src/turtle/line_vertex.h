// The 48-byte vertex of the ribbon buffers, laid out exactly as the line shaders read it.
#pragma once

#include <cstddef>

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

static_assert(sizeof(LineVertex) == 48, "the vertex buffer stride is 48 bytes");
static_assert(offsetof(LineVertex, position) == 0);
static_assert(offsetof(LineVertex, thickness) == 12);
static_assert(offsetof(LineVertex, normal) == 16);
static_assert(offsetof(LineVertex, color) == 28);
static_assert(offsetof(LineVertex, progress) == 44);
