// The show's window and GL context as the show sees it: size, aspect and the sound flag.
#pragma once

#include <cstdint>

#include "app/display_config.h"

struct GlWindow {
    uint32_t width = 0;        // drawable width in pixels
    uint32_t height = 0;       // drawable height in pixels, as used for render targets
    float aspect = 0.0f;       // width / height
    uint8_t fullscreen = 0;    // the full-screen mode change succeeded
    uint8_t soundEnabled = 0;  // copy of DisplayConfig::sound, set on success
    const char* title = nullptr;

    // Opens the window with its context current on this thread; false after the failure
    // message has been shown.
    bool createWindow(const DisplayConfig& config);
    void setTitle(const char* text);
    void swapBuffers();
};
