// The OpenGL ES 3.0 profile's render-target details. ES has no attribute stack, so the viewport
// is saved by hand. It sends a program's one output to draw buffer 0 only, and samples no
// texture attached to the framebuffer being drawn, so the texture drawn into is attached as
// colour attachment 0 at each bind, alone.
#include "render/gl_functions.h"
#include "render/gl_profile.h"
#include "render/render_target.h"

namespace {

constexpr GLenum GL_DRAW_BUFFER0 = 0x8825;
GLint savedViewport[4] = {0, 0, 0, 0};

}  // namespace

GLenum targetDepthFormat() { return GL_DEPTH_COMPONENT16; }

GLint targetTextureWrap(int32_t) { return GL_CLAMP_TO_EDGE; }

void attachTargetTextures(const RenderTarget& target) {
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.textures[0], 0);
}

void saveViewport() { gl.glGetIntegerv(GL_VIEWPORT, savedViewport); }

void restoreViewport() { gl.glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]); }

GLint currentDrawBuffer() {
    GLint buffer = 0;
    gl.glGetIntegerv(GL_DRAW_BUFFER0, &buffer);
    return buffer;
}

void selectDrawBuffer(const RenderTarget& target, int attachment) {
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.textures[attachment], 0);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    gl.glDrawBuffers(1, &buffer);
}

void restoreDrawBuffer(GLenum buffer) { gl.glDrawBuffers(1, &buffer); }
