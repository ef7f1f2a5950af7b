// The turtle and its drawing surface: pen moves in, LineVertex strips with adjacency out.
#pragma once

#include <cstdint>

#include "runtime/grow_array.h"
#include "turtle/line_vertex.h"

// A saved pose and pen, restored by popState.
struct TurtleState {
    Vec3 position;
    Vec3 heading;
    bool penDown;
    float thickness;
    Rgba color;
    float progress;
    bool keepProgress;
};

// One strip in the index array is: the leading adjacency vertex, the start point, each further
// point, the trailing adjacency vertex, and a restart index when the strip ended during the run.
//
// Owns its three arrays. They only allocate while growing; reset() keeps their capacities, so a
// builder that has seen its largest frame allocates nothing more.
struct LineBuilder {
    Vec3 position = {0.0f, 0.0f, 0.0f};
    float thickness = 0.01f;
    Rgba color = {1.0f, 1.0f, 1.0f, 1.0f};       // not reset: a run that sets none draws in the last one
    Rgba background = {0.0f, 0.0f, 0.0f, 0.0f};  // not reset
    bool backgroundSet = false;
    float progress = 0.0f;
    float maxProgress = 0.0f;
    Vec3 heading = {0.0f, 1.0f, 0.0f};  // unit length, or (0, 0, 0)
    bool penDown = true;
    bool keepProgress = false;  // popState leaves progress alone
    GrowArray<TurtleState> states;
    GrowArray<LineVertex> vertices;
    GrowArray<uint32_t> indices;
    bool dirty = true;  // vertices or indices changed since their owner last uploaded them
    bool stripOpen = false;
    bool headMark = false;
    bool tailMark = false;

    LineBuilder() = default;
    LineBuilder(const LineBuilder&) = delete;
    LineBuilder& operator=(const LineBuilder&) = delete;
    ~LineBuilder();

    // Per-frame start values; colour and background carry over, capacities are kept.
    void reset();

    void moveTo(Vec3 p);          // ends an open strip with marker 2
    void lineTo(Vec3 p);          // extendTo, then the turtle moves to p
    void extendTo(Vec3 p);        // adds p to the strip (opening one if needed); the turtle stays
    void penUp();                 // ends an open strip with marker 1
    void closeStrip();            // turns the open strip into a loop through its start point
    void endStrip(float marker);  // trailing adjacency vertex; appends no restart index
    void finish();                // ends an open strip with marker 2, as a frame is drawn

    void turn(float degrees);  // counter-clockwise, then normalised
    void face(Vec3 p);         // heading towards p, or (0, 0, 0) when p is the position
    void arc(float radius, float startDegrees, float endDegrees);

    void setColorHsv(float h, float s, float v, float a);
    void setBackground(float r, float g, float b, float a);

    void pushState();
    bool popState();  // false when no state is saved; nothing changes then

    void setProgress(float p);
    void addProgress(float d);

  private:
    void vertex(Vec3 p, float marker);  // appends a vertex and its index

    // Sines and cosines of the last turns, keyed by the bit pattern of the angle in degrees.
    static constexpr uint32_t kTurnSlots = 4;
    uint32_t turnDegrees[kTurnSlots] = {};
    float turnSin[kTurnSlots] = {};
    float turnCos[kTurnSlots] = {};
    uint32_t turnsCached = 0;
    uint32_t turnNext = 0;  // slot replaced by the next new angle
};

// Hue in turns (wrapping), saturation and value in 0-1.
Rgba hsvToRgba(float h, float s, float v, float a);
