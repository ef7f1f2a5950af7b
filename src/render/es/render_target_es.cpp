// Render targets on OpenGL ES 3.0: no attribute stack, so the viewport is saved by hand. ES
// sends a program's one output to draw buffer 0 only, and samples no texture attached to the
// framebuffer being drawn, so the texture drawn into is attached as colour attachment 0 at
// each bind, alone.
#include "render/gl_functions.h"
#include "render/render_target.h"
#include "runtime/heap.h"

GLuint currentFramebuffer = 0;

namespace {

constexpr GLenum GL_DRAW_BUFFER0 = 0x8825;

GLint savedViewport[4] = {0, 0, 0, 0};

}  // namespace

RenderTarget::~RenderTarget() { rtFree(textures); }

void RenderTarget::create() {
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    gl.glGenRenderbuffers(1, &depthBuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);

    textures = static_cast<GLuint*>(rtAlloc(static_cast<uint64_t>(textureCount) * sizeof(GLuint)));
    gl.glGenTextures(textureCount, textures);
    for (int32_t i = 0; i < textureCount; ++i) {
        gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Blurs clamp so that they do not wrap across the picture's edges. (The desktop's
        // textures past the fourth repeat; the show has three.)
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);

    gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ready = true;
}

void RenderTarget::resize(int32_t newWidth, int32_t newHeight) {
    width = newWidth;
    height = newHeight;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    for (int32_t i = 0; i < textureCount; ++i) {
        gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void RenderTarget::bind(int attachment) {
    if (currentFramebuffer != framebuffer) {
        gl.glGetIntegerv(GL_VIEWPORT, savedViewport);
        gl.glViewport(0, 0, width, height);
        gl.glGetIntegerv(GL_DRAW_BUFFER0, &savedDrawBuffer);
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        currentFramebuffer = framebuffer;
    }
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[attachment], 0);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    gl.glDrawBuffers(1, &buffer);
}

void RenderTarget::unbind() {
    if (framebuffer != static_cast<GLuint>(savedFramebuffer))
        gl.glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    currentFramebuffer = static_cast<GLuint>(savedFramebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer);
    const GLenum buffer = static_cast<GLenum>(savedDrawBuffer);
    gl.glDrawBuffers(1, &buffer);
}
