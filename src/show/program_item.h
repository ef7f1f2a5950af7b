// A timeline entry as a scene node: inside its span it runs its program every frame into its
// line builder and hands the geometry to its line renderer, which draws the revealed part.
#pragma once

#include <cstdint>

#include "scene/group.h"
#include "show/show_table.h"
#include "turtle/line_builder.h"

struct LineRenderer;
struct TurtleVm;

struct ProgramItem : Group {
    LineBuilder builder;               // the turtle and the geometry of the last run
    LineRenderer* renderer = nullptr;  // owned; made by init
    TurtleVm* vm = nullptr;            // owned; made by init
    ShowEntry entry;                   // the row as the table gives it
    float aspect;                      // window width / height
    float tempo = 120.0f;              // beats per minute the program sees
    int32_t beatsPerBar = 4;
    uint8_t* shaderFailed;  // set to 1 when a program of the renderer did not build

    ProgramItem(const ShowEntry& row, float windowAspect, uint8_t* shaderFailure);
    ~ProgramItem() override;

    // Whether show time `t` lies in the entry's span [start, end).
    bool activeAt(float t) const { return !(t < entry.start || t >= entry.end); }
    // Resets the builder, runs the program for show time `t` with this period's seed and ends
    // the strip the run left open.
    void buildFrame(float t);
    // Hands the geometry to the renderer if it changed since the last upload.
    void uploadFrame();
    void update(float t) override;
    void init() override;
};
