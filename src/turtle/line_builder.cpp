// Line builder operations. The float arithmetic is written in the order the pictures are
// defined by, so every build of the program produces the same vertices to the bit.
#include "turtle/line_builder.h"

#include <bit>
#include <cstdint>

#include "runtime/math.h"

namespace {

// Lengths and headings are measured the same way everywhere: the float sum (y² + x²) + z²,
// its square root taken in double and rounded back to float. For a float argument that double
// rounding always gives the correctly rounded float square root (double carries more than twice
// float's precision), so the float instruction computes the same bits in half the time.
float measure(float dx, float dy, float dz) {
    const float sum = (dy * dy + dx * dx) + dz * dz;
    return rtSqrtF(sum);
}

// A direction of (nearly) zero length becomes the zero heading, which FORWARD leaves in place.
Vec3 normalised(float dx, float dy, float dz) {
    const float length = measure(dx, dy, dz);
    if (-0.00001f < length && length < 0.00001f) return {0.0f, 0.0f, 0.0f};
    return {dx / length, dy / length, dz / length};
}

constexpr float kPi = 3.1415927f;
constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace

LineBuilder::~LineBuilder() {
    states.release();
    vertices.release();
    indices.release();
}

void LineBuilder::reset() {
    position = {0.0f, 0.0f, 0.0f};
    thickness = 0.01f;
    backgroundSet = false;
    progress = 0.0f;
    maxProgress = 0.0f;
    heading = {0.0f, 1.0f, 0.0f};
    penDown = true;
    keepProgress = false;
    states.clear();
    vertices.clear();
    indices.clear();
    dirty = true;
    stripOpen = false;
    headMark = false;
    tailMark = false;
}

void LineBuilder::vertex(Vec3 p, float marker) {
    const uint32_t number = static_cast<uint32_t>(vertices.count);
    vertices.push({p, thickness, {marker, 0.0f, -1.0f}, color, progress});
    indices.push(number);
    dirty = true;
}

void LineBuilder::extendTo(Vec3 p) {
    if (!stripOpen) {
        stripOpen = true;
        // The mirror image of the position through p: the shader reads a segment coming
        // straight back as the start of a strip.
        vertex({2.0f * p.x - position.x, 2.0f * p.y - position.y, 2.0f * p.z - position.z}, 0.0f);
        vertex(position, 0.0f);
    }
    progress = progress + measure(p.x - position.x, p.y - position.y, p.z - position.z);
    if (progress > maxProgress) maxProgress = progress;
    vertex(p, 0.0f);
}

void LineBuilder::lineTo(Vec3 p) {
    extendTo(p);
    position = p;
}

void LineBuilder::endStrip(float marker) {
    // The last segment continued by its own length: the shader ends the ribbon square there.
    const Vec3 last = vertices[vertices.count - 1].position;
    const Vec3 before = vertices[vertices.count - 2].position;
    vertex({2.0f * last.x - before.x, 2.0f * last.y - before.y, 2.0f * last.z - before.z}, marker);
    stripOpen = false;
}

void LineBuilder::finish() {
    if (stripOpen) endStrip(kMarkerMove);
}

void LineBuilder::moveTo(Vec3 p) {
    position = p;
    if (stripOpen) {
        endStrip(kMarkerMove);
        indices.push(kRestartIndex);
    }
}

void LineBuilder::penUp() {
    penDown = false;
    if (stripOpen) {
        endStrip(kMarkerPenUp);
        indices.push(kRestartIndex);
    }
}

void LineBuilder::closeStrip() {
    if (!stripOpen) return;
    uint64_t start = indices.count;
    while (start > 0 && indices[start - 1] != kRestartIndex) --start;
    const uint32_t first = indices[start + 1];
    const uint32_t second = indices[start + 2];
    // The end point takes the place of the leading adjacency vertex, and the start and first
    // points follow the end: the loop gets mitred joins at both ends.
    indices[start] = indices[indices.count - 1];
    indices.push(first);
    indices.push(second);
    stripOpen = false;
    indices.push(kRestartIndex);
    dirty = true;
}

void LineBuilder::turn(float degrees) {
    // The sine and cosine are the slow part of a turn, and programs turn by the same few angles
    // again and again (a tree's fork angles): the last few are remembered, by bit pattern.
    const uint32_t key = std::bit_cast<uint32_t>(degrees);
    uint32_t slot = 0;
    while (slot < turnsCached && turnDegrees[slot] != key) ++slot;
    if (slot == turnsCached) {
        slot = turnNext;
        turnNext = (turnNext + 1) % kTurnSlots;
        if (turnsCached < kTurnSlots) turnsCached += 1;
        const float radians = degrees / 180.0f * kPi;
        turnDegrees[slot] = key;
        turnSin[slot] = rtSinF(radians);
        turnCos[slot] = rtCosF(radians);
    }
    const float s = turnSin[slot];
    const float c = turnCos[slot];
    const float hx = heading.x * c - s * heading.y;
    const float hy = heading.x * s + c * heading.y;
    heading = normalised(hx, hy, 0.0f);
}

void LineBuilder::face(Vec3 p) { heading = normalised(p.x - position.x, p.y - position.y, p.z - position.z); }

void LineBuilder::arc(float radius, float startDegrees, float endDegrees) {
    const float sweep = endDegrees - startDegrees;
    // About one segment per 3 degrees, clamped to 4..128 before the conversion so that huge
    // and NaN sweeps stay defined (NaN takes the lower bound).
    const float wanted = __builtin_fabsf(sweep) / 3.0f + 0.9999f;
    int32_t segments = 4;
    if (wanted >= 128.0f) {
        segments = 128;
    } else if (wanted >= 4.0f) {
        segments = static_cast<int32_t>(wanted);
    }
    const float cx = position.x;
    const float cy = position.y;
    const float startAngle = startDegrees * kRadiansPerDegree;
    moveTo({rtCosF(startAngle) * radius + cx, rtSinF(startAngle) * radius + cy, 0.0f});
    // The turtle stays on the first point while the arc is built, so each point's progress
    // step is its distance from that first point.
    const float count = static_cast<float>(segments);
    Vec3 point = position;
    for (int32_t i = 1; i <= segments; ++i) {
        const float angle = (sweep / count * static_cast<float>(i) + startDegrees) * kRadiansPerDegree;
        point = {rtCosF(angle) * radius + cx, rtSinF(angle) * radius + cy, 0.0f};
        extendTo(point);
    }
    position = point;
}

Rgba hsvToRgba(float h, float s, float v, float a) {
    float hue = rtFmodF(h, 1.0f);
    if (hue < 0.0f) hue = hue + 1.0f;
    hue = hue * 6.0f;
    const float chroma = s * v;
    const float low = v - chroma;
    const float high = low + chroma;
    const float mid = chroma * (1.0f - __builtin_fabsf(rtFmodF(hue, 2.0f) - 1.0f)) + low;
    // Taken as a non-negative remainder; only a NaN or infinite hue gives a negative quotient.
    int32_t sector = truncToInt32(hue) % 6;
    if (sector < 0) sector += 6;
    switch (sector) {
        case 0: return {high, mid, low, a};
        case 1: return {mid, high, low, a};
        case 2: return {low, high, mid, a};
        case 3: return {low, mid, high, a};
        case 4: return {mid, low, high, a};
        default: return {high, low, mid, a};
    }
}

void LineBuilder::setColorHsv(float h, float s, float v, float a) { color = hsvToRgba(h, s, v, a); }

void LineBuilder::setBackground(float r, float g, float b, float a) {
    background = {r, g, b, a};
    backgroundSet = true;
}

void LineBuilder::pushState() { states.push({position, heading, penDown, thickness, color, progress, keepProgress}); }

bool LineBuilder::popState() {
    if (states.count == 0) return false;
    const TurtleState saved = states[states.count - 1];
    const bool keep = keepProgress;
    moveTo(saved.position);
    heading = saved.heading;
    penDown = saved.penDown;
    thickness = saved.thickness;
    color = saved.color;
    keepProgress = saved.keepProgress;
    if (!keep) progress = saved.progress;
    states.count -= 1;
    return true;
}

void LineBuilder::setProgress(float p) {
    progress = p;
    if (p > maxProgress) maxProgress = p;
}

void LineBuilder::addProgress(float d) {
    progress = progress + d;
    if (progress > maxProgress) maxProgress = progress;
}
