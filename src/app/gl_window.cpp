// GlWindow over the platform's window seam.
#include "app/gl_window.h"

#include "platform/window.h"

// Passes the config's wishes to the platform and records what it actually got, so the rest of the
// program reads its size from here and not from the config. On failure the size, aspect and flags
// stay as they were.
bool GlWindow::createWindow(const DisplayConfig& config) {
    title = config.title;
    WindowRequest request{};
    request.width = config.width;
    request.height = config.height;
    request.colorBits = config.colorBits;
    request.depthBits = config.depthBits;
    request.stencilBits = config.stencilBits;
    request.fullscreen = config.fullscreen != 0;
    request.title = config.title;
    request.deviceName = config.deviceName;
    request.className = config.windowClassName;
    request.contextProfile = config.contextProfile;
    WindowResult result{};
    if (!windowCreate(request, &result)) return false;
    width = result.width;
    height = result.height;
    // The casts come before the division: 1920 / 1080 in integers would give 1, not about 1.78.
    aspect = static_cast<float>(width) / static_cast<float>(height);
    fullscreen = result.fullscreen ? 1 : 0;
    soundEnabled = config.sound;
    return true;
}

void GlWindow::setTitle(const char* text) {
    // Keeps the pointer, not a copy, so the text must live as long as title is read.
    title = text;
    windowSetTitle(text);
}

void GlWindow::swapBuffers() { windowSwapBuffers(); }
