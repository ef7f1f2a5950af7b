// The show's one window with its OpenGL context, and its message pump.
#pragma once

#include <cstdint>

struct WindowRequest {
    uint32_t width;  // client size asked for, pixels
    uint32_t height;
    uint32_t colorBits;  // pixel format and full-screen mode depth
    uint32_t depthBits;  // legacy pixel format
    uint32_t stencilBits;
    bool fullscreen;  // switch the display to the mode and open a borderless window
    const char* title;
    const char* deviceName;   // display to open on, by its device name; empty or unknown: the primary
    const char* className;    // window class name where the system has such a thing
    uint32_t contextProfile;  // 4 = OpenGL 4.6 compatibility
};

struct WindowResult {
    uint32_t width;  // drawable pixels the picture covers
    uint32_t height;
    bool fullscreen;  // the mode change succeeded
};

// Opens the window, makes its context current on the calling thread and shows it in front.
// On failure shows "Died trying to create window" (caption "Dangit") and returns false.
bool windowCreate(const WindowRequest& request, WindowResult* result);
void windowSetTitle(const char* title);
void windowSwapBuffers();

enum class WindowMessage { None, Quit, Resized, Other };
// Takes at most one message from the queue and handles it. Escape and closing the
// window post a quit message, which this reports (and does not dispatch) when taken.
// Resized: the drawable may have a new size, which windowDrawableSize reads.
WindowMessage windowPollMessage();
// The drawable's size in pixels now.
void windowDrawableSize(uint32_t* width, uint32_t* height);
