// Headless backend: EGL on Mesa's surfaceless platform, compatibility context, an offscreen
// RGBA8 framebuffer with depth and stencil as the back buffer. GL is called directly: the
// linked libOpenGL exports every entry point used here.
#include <EGL/egl.h>
#include <EGL/eglext.h>
// Must precede glext.h, which declares the prototypes of newer entry points only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

#include "platform/gl_proc.h"
#include "platform/headless/headless_context.h"
#include "platform/process.h"

namespace {

// Gives the program an OpenGL context without a window system and lets the finished image be read
// back. Creation runs in a fixed order: display, API choice, context, then a framebuffer that
// stays bound as the drawing target. The caller's HeadlessContext is filled only after every step
// succeeds and then tells headlessReadPixels which framebuffer and size to read. Entry-point
// lookup and message output complete the backend.
EGLDisplay openSurfacelessDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLContext createContext(EGLDisplay display) {
    // 4.6 compatibility first; drivers without it give their best compatibility version.
    const EGLint versions[][2] = {{4, 6}, {4, 5}, {4, 3}};
    // Tries the versions from highest to lowest and keeps the first the driver accepts.
    for (const auto& version : versions) {
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     version[0],
                                     EGL_CONTEXT_MINOR_VERSION,
                                     version[1],
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
        // No config is named because the context never draws to an EGL surface; the framebuffer's
        // own formats decide the pixel layout.
        EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context != EGL_NO_CONTEXT) return context;
    }
    return EGL_NO_CONTEXT;
}

}  // namespace

bool headlessContextCreate(uint32_t width, uint32_t height, HeadlessContext* context, const char** error) {
    const EGLDisplay display = openSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) == EGL_FALSE) {
        *error = "no EGL surfaceless display (is Mesa's EGL installed?)";
        return false;
    }
    // EGL's default API is OpenGL ES, so desktop OpenGL has to be bound before the context is
    // created.
    if (eglBindAPI(EGL_OPENGL_API) == EGL_FALSE) {
        *error = "EGL offers no desktop OpenGL";
        return false;
    }
    const EGLContext eglContext = createContext(display);
    // Made current without surfaces, the context has no default framebuffer to draw into, hence
    // the one built below.
    if (eglContext == EGL_NO_CONTEXT ||
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext) == EGL_FALSE) {
        *error = "no OpenGL 4.3+ compatibility context";
        return false;
    }

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLuint colorBuffer = 0;
    glGenRenderbuffers(1, &colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    GLuint depthBuffer = 0;
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    // Depth and stencil share one packed buffer, attached once to the combined attachment point.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Checked after both attachments are in place, as completeness depends on them together and on
    // the driver's support for the formats.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        *error = "the offscreen framebuffer is incomplete";
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // There is no surface to take an initial viewport from, so it is set to the full framebuffer
    // here.
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));

    context->width = width;
    context->height = height;
    context->framebuffer = framebuffer;
    return true;
}

// Needs the context current and room for width * height * 4 bytes at `rgba`. Rows arrive bottom
// first, as OpenGL counts them.
void headlessReadPixels(const HeadlessContext& context, uint8_t* rgba) {
    // Binds only the read target, so drawing continues into whichever framebuffer was bound for
    // it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Packs rows without padding: at width 3 a row is 12 bytes, which an alignment of 8 would
    // stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(context.width), static_cast<GLsizei>(context.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba);
}

// The result is untyped; callers cast it back to the entry point's exact signature before calling.
void* glProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// With no screen to show a box on, the text goes to stderr and the call returns without waiting;
// the icon is ignored.
void showMessageBox(const char* text, const char* caption, MessageBoxIcon) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}
