// GlWindow over the platform's window seam.
#include "app/gl_window.h"

#include "platform/window.h"
#include "render/gl_functions.h"

// Only title changes when windowCreate fails; the other fields are written after it succeeds. The
// title pointer is kept rather than the text, so the string has to outlive its use here.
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
    shape = {config.aspectWidth, config.aspectHeight};
    // Placed from the size the platform reported back, which may differ from the one asked for.
    picture = pictureFrame(width, height, shape);
    fullscreen = result.fullscreen ? 1 : 0;
    soundEnabled = config.sound;
    return true;
}

// While minimised, width and height become 0 but picture keeps its last value, so the next real
// size is compared with the picture last drawn.
bool GlWindow::followResize() {
    windowDrawableSize(&width, &height);
    // A minimised window has no pixels; the picture waits for it to come back.
    if (width == 0 || height == 0) return false;
    const PictureFrame before = picture;
    picture = pictureFrame(width, height, shape);
    applyViewport();
    // A picture that merely moved within the drawable returns false, although its viewport has
    // already been updated above.
    return picture.width != before.width || picture.height != before.height;
}

void GlWindow::applyViewport() const {
    gl.glViewport(static_cast<GLint>(picture.x), static_cast<GLint>(picture.y), static_cast<GLsizei>(picture.width),
                  static_cast<GLsizei>(picture.height));
}

void GlWindow::setTitle(const char* text) {
    title = text;
    windowSetTitle(text);
}

void GlWindow::swapBuffers() { windowSwapBuffers(); }
