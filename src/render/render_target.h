// An offscreen framebuffer with a depth buffer and several colour textures, and the binding
// discipline that saves and restores the framebuffer, draw buffer and viewport around it.
#pragma once

#include <cstdint>

#include "render/gl_types.h"

struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint depthBuffer = 0;      // depth renderbuffer
    int32_t textureCount = 0;    // colour textures; texture i sits at colour attachment i
    int32_t height = 0;          // pixels, set by the creator before create
    int32_t width = 0;           // pixels, set by the creator before create
    bool ready = false;          // create has finished
    GLint savedFramebuffer = 0;  // the binding found by the first bind
    GLint savedDrawBuffer = 0;   // the draw buffer found by the first bind
    GLuint* textures = nullptr;  // textureCount names

    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    // Frees the name array. The GL objects stay with the context: the show keeps its one
    // target for the whole run.
    ~RenderTarget();

    // Builds the framebuffer, the depth buffer and the textures from width, height and
    // textureCount. Completeness is not queried.
    void create();
    // Gives the depth buffer and the textures new storage of `newWidth` x `newHeight`, for a
    // picture whose size changed; their contents are undefined until drawn again.
    void resize(int32_t newWidth, int32_t newHeight);
    // Directs drawing into colour attachment `attachment`. Only a bind from another framebuffer
    // saves the previous state, so binding again for another attachment is cheap and safe.
    void bind(int attachment);
    // Restores the framebuffer, draw buffer and viewport found by the first bind.
    void unbind();
};

// The framebuffer most recently bound or restored through a render target (0 at start); one
// for the whole render thread.
extern GLuint currentFramebuffer;
