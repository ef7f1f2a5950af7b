// Offscreen show: the tree is handed each frame's exact time, as the frame loop would after
// its clock read, and drawn in the picture's frame on a back buffer cleared to opaque black.
#include "capture/show_capture.h"

#include <algorithm>

#include "render/gl_functions.h"

bool ShowCapture::open(uint32_t width, uint32_t height, const std::vector<uint32_t>& rows, std::string* error,
                       ScreenShape shape) {
    const char* reason = nullptr;
    if (!headlessContextCreate(width, height, &context_, &reason)) {
        *error = reason;
        return false;
    }
    for (uint32_t i = 0; i < kShowEntryCount; ++i) {
        bool wanted = rows.empty();
        for (uint32_t row : rows) wanted = wanted || row == i;
        if (wanted) table_.push_back(ShowTable[i]);
    }
    const PictureFrame picture = pictureFrame(width, height, shape);
    surface_ = {picture.width, picture.height, picture.aspect, false};
    const char* failure = nullptr;
    if (!player_.buildShow(&surface_, &failure, table_.data(), static_cast<uint32_t>(table_.size()))) {
        *error = failure;
        return false;
    }
    // Building the glow target leaves framebuffer 0 bound; here the back buffer is the
    // context's stand-in framebuffer.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, context_.framebuffer);
    gl.glViewport(static_cast<GLint>(picture.x), static_cast<GLint>(picture.y), static_cast<GLsizei>(picture.width),
                  static_cast<GLsizei>(picture.height));
    return true;
}

void ShowCapture::rawFrameAt(float t, std::vector<uint8_t>* rgba) {
    player_.drawShowAt(t);
    rgba->resize(static_cast<size_t>(context_.width) * context_.height * 4);
    headlessReadPixels(context_, rgba->data());
}

Image ShowCapture::frameAt(float t) {
    std::vector<uint8_t> raw;
    rawFrameAt(t, &raw);
    Image image(context_.width, context_.height);
    const size_t rowBytes = static_cast<size_t>(context_.width) * 4;
    for (uint32_t y = 0; y < context_.height; ++y)
        std::copy_n(&raw[(context_.height - 1 - y) * rowBytes], rowBytes, image.pixel(0, y));
    // The window shows colour only; what blending leaves in alpha is not part of the picture.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}
