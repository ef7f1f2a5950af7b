// Render target creation and its save-once binding.
#include "render/render_target.h"

#include "render/gl_functions.h"
#include "runtime/heap.h"

GLuint currentFramebuffer = 0;

RenderTarget::~RenderTarget() { rtFree(textures); }

void RenderTarget::create() {
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    gl.glGenRenderbuffers(1, &depthBuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);

    textures = static_cast<GLuint*>(rtAlloc(static_cast<uint64_t>(textureCount) * sizeof(GLuint)));
    gl.glGenTextures(textureCount, textures);
    for (int32_t i = 0; i < textureCount; ++i) {
        gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The first four clamp so that blurs do not wrap across the picture's edges.
        const GLint wrap = i < 4 ? GL_CLAMP : GL_REPEAT;
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D,
                                  textures[i], 0);
    }

    gl.glBindTexture(GL_TEXTURE_2D, textures[0]);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ready = true;
}

void RenderTarget::resize(int32_t newWidth, int32_t newHeight) {
    width = newWidth;
    height = newHeight;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    for (int32_t i = 0; i < textureCount; ++i) {
        gl.glBindTexture(GL_TEXTURE_2D, textures[i]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void RenderTarget::bind(int attachment) {
    if (currentFramebuffer != framebuffer) {
        gl.glPushAttrib(GL_VIEWPORT_BIT);
        gl.glViewport(0, 0, width, height);
        gl.glGetIntegerv(GL_DRAW_BUFFER, &savedDrawBuffer);
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        currentFramebuffer = framebuffer;
    }
    gl.glDrawBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(attachment));
}

void RenderTarget::unbind() {
    if (framebuffer != static_cast<GLuint>(savedFramebuffer)) gl.glPopAttrib();
    currentFramebuffer = static_cast<GLuint>(savedFramebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, currentFramebuffer);
    gl.glDrawBuffer(static_cast<GLenum>(savedDrawBuffer));
}
