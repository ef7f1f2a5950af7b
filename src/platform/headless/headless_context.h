// Headless backend: an OpenGL context without a window, for tests and offline tools.
// The context renders into an offscreen framebuffer of the asked size, which stands in
// for the window's back buffer and stays bound as framebuffer 0 would be.
#pragma once

#include <cstdint>

struct HeadlessContext {
    uint32_t width;
    uint32_t height;
    uint32_t framebuffer;  // GL name of the stand-in back buffer
};

// Creates an EGL surfaceless context (compatibility profile, 4.6 when offered) and makes it
// current; it lives until the process ends, as the show's own does. Returns false, with a
// reason in `error`, when no such context can be had.
bool headlessContextCreate(uint32_t width, uint32_t height, HeadlessContext* context, const char** error);
// Reads the stand-in back buffer as RGBA8, bottom row first.
void headlessReadPixels(const HeadlessContext& context, uint8_t* rgba);
