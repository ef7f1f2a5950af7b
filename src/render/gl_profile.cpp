// The desktop profile's render-target details: the viewport on the attribute stack, texture i
// at colour attachment i.
#include "render/gl_profile.h"

#include "render/gl_functions.h"
#include "render/render_target.h"

GLenum targetDepthFormat() { return GL_DEPTH_COMPONENT; }

// The show has three textures; any past the fourth repeat.
GLint targetTextureWrap(int32_t index) { return index < 4 ? GL_CLAMP : GL_REPEAT; }

void attachTargetTextures(const RenderTarget& target) {
    for (int32_t i = 0; i < target.textureCount; ++i)
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D,
                                  target.textures[i], 0);
}

void saveViewport() { gl.glPushAttrib(GL_VIEWPORT_BIT); }

void restoreViewport() { gl.glPopAttrib(); }

GLint currentDrawBuffer() {
    GLint buffer = 0;
    gl.glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    return buffer;
}

void selectDrawBuffer(const RenderTarget&, int attachment) {
    gl.glDrawBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(attachment));
}

void restoreDrawBuffer(GLenum buffer) { gl.glDrawBuffer(buffer); }
