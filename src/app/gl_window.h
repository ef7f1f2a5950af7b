// The show's window and GL context as the show sees it: size, the picture within it and the
// sound flag.
#pragma once

#include <cstdint>

#include "app/display_config.h"
#include "show/picture_frame.h"

struct GlWindow {
    uint32_t width = 0;        // drawable width in pixels
    uint32_t height = 0;       // drawable height in pixels
    ScreenShape shape;         // the screen's shape from the configuration; 0:0 for square pixels
    PictureFrame picture{};    // the 16:9 part of the drawable the show draws in, the rest black
    uint8_t fullscreen = 0;    // the full-screen mode change succeeded
    uint8_t soundEnabled = 0;  // copy of DisplayConfig::sound, set on success
    const char* title = nullptr;

    // Opens the window with its context current on this thread; false after the failure
    // message has been shown.
    bool createWindow(const DisplayConfig& config);
    // Reads the drawable's size again after the system resized it and places the picture in
    // it anew; true when the picture's size changed.
    bool followResize();
    // Makes the picture the GL viewport; needs the GL table loaded.
    void applyViewport() const;
    void setTitle(const char* text);
    void swapBuffers();
};
