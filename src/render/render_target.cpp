// Render target creation and its save-once binding; what the profiles do differently is in
// gl_profile.h.
#include "render/render_target.h"

#include "render/gl_functions.h"
#include "render/gl_profile.h"
#include "runtime/heap.h"

// Builds a framebuffer with a depth renderbuffer and colour textures, and redirects drawing into
// it between bind and unbind. create has to run first, since the other methods use the names it
// generates. currentFramebuffer lets bind tell a first bind from a change of attachment without
// asking GL.
GLuint currentFramebuffer = 0;

RenderTarget::~RenderTarget() { rtFree(textures); }

void RenderTarget::create() {
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    gl.glGenRenderbuffers(1, &depthBuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, targetDepthFormat(), width, height);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);

    textures = static_cast<GLuint*>(rtAlloc(static_cast<uint64_t>(textureCount) * sizeof(GLuint)));
    gl.glGenTextures(textureCount, textures);
    for (int32_t i = 0; i < textureCount; ++i) {
        gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        const GLint wrap = targetTextureWrap(i);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // GL's default minifying filter needs mipmaps; with level 0 alone the texture would be
        // incomplete.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    attachTargetTextures(*this);

    // Needs a textureCount of at least 1.
    gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ready = true;
}

void RenderTarget::resize(int32_t newWidth, int32_t newHeight) {
    width = newWidth;
    height = newHeight;
    // The names stay the same, so the framebuffer's attachments hold and only the storage is
    // replaced.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, targetDepthFormat(), width, height);
    for (int32_t i = 0; i < textureCount; ++i) {
        gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void RenderTarget::bind(int attachment) {
    // With framebuffer 0 bound, bind(0) then bind(1) saves once: the second call skips this block,
    // so savedFramebuffer stays 0 and does not become the target's own name.
    if (currentFramebuffer != framebuffer) {
        saveViewport();
        gl.glViewport(0, 0, width, height);
        // The draw buffer is state of the bound framebuffer, so it is read before the switch, and
        // unbind restores it after switching back.
        savedDrawBuffer = currentDrawBuffer();
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        currentFramebuffer = framebuffer;
    }
    selectDrawBuffer(*this, attachment);
}

void RenderTarget::unbind() {
    if (framebuffer != static_cast<GLuint>(savedFramebuffer)) restoreViewport();
    currentFramebuffer = static_cast<GLuint>(savedFramebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer);
    restoreDrawBuffer(static_cast<GLenum>(savedDrawBuffer));
}
