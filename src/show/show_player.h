// Builds the scene tree from the show table once and ticks it every frame until the show ends.
#pragma once

#include <cstdint>

#include "platform/sound_buffer.h"
#include "scene/timer_root.h"
#include "show/show_table.h"

struct GlowGroup;
struct RenderTarget;

// What the show needs to know of the picture it draws: the 16:9 part of the window (see
// picture_frame.h), which the caller makes the viewport.
struct ShowSurface {
    uint32_t width;  // the picture's pixels
    uint32_t height;
    float aspect;       // the picture's width / height as the screen shows it
    bool soundEnabled;  // clock the show from the music
};

// What a frame came to. A program that did not build leaves the show unable to draw, so the
// caller ends it.
enum class FrameResult : uint8_t { Drawn, ShaderFailed };

struct ShowPlayer {
    TimerRoot* root = nullptr;  // the scene tree
    const ShowSurface* surface = nullptr;
    float endTime = 0.0f;            // seconds; the latest end over all rows
    uint8_t quit = 0;                // the show is over, or the user asked to end it
    GlowGroup* glow = nullptr;       // null when no row asks for glow
    RenderTarget* target = nullptr;  // the glow group's target
    uint8_t shaderFailed = 0;        // a program of the show did not compile or link

    // Loads the GL table, builds the tree from `table` (the built-in one by default), starts
    // the clock at 0. Returns false, with a one-line reason in `failure`, when the context
    // cannot run the show: it lacks an entry point, offers GLSL older than 4.30, or a shader
    // did not build. `clock` is the counter the silent show's clock reads.
    bool buildShow(const ShowSurface* window, const char** failure, const ShowEntry* table = ShowTable,
                   uint32_t rowCount = kShowEntryCount, PerformanceClock* clock = &systemClock());
    // Follows a new picture size: the glow target and its blur take the new size. The items
    // keep the aspect they were built with, the picture being 16:9 at any size.
    void resize(uint32_t width, uint32_t height);
    // Clears the bound framebuffer to opaque black and turns on source-alpha blending, then
    // advances the clock, which updates and draws the tree; sets quit once past the end.
    FrameResult tickShow();
    // The same frame at show time `t`, the clock left alone (pictures taken at exact times).
    FrameResult drawShowAt(float t);
    // Ends the music for good, so that nothing plays or renders while the process exits,
    // and returns the breaks it had (none for the silent show).
    SoundBreaks stopMusic();
    // Plays the show again from time 0, the song too when there is sound, and clears quit.
    void restart();
};
