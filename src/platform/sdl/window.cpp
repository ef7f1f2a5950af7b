// SDL2 backend: the show window with its OpenGL context, one event per poll, Escape and
// close as quit. The context is OpenGL 4.6 compatibility when offered, else the best
// compatibility context; the multisample count is the highest the driver grants.
#include "platform/window.h"

#include <SDL.h>

#include "platform/process.h"
#include "platform/sdl/display_index.h"

namespace {

struct SdlWindowState {
    SDL_Window* window;
    SDL_GLContext context;
};

SdlWindowState state;

constexpr int kSampleCounts[] = {16, 8, 4, 2, 0};

void setPixelFormat(const WindowRequest& request, int samples) {
    SDL_GL_ResetAttributes();
    const int channelBits = request.colorBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, static_cast<int>(request.depthBits));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, static_cast<int>(request.stencilBits));
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// The attribute lists the context profile selects: {major, minor, profile mask}.
struct ContextVersion {
    int major, minor, profile;
};

ContextVersion contextVersionFor(uint32_t contextProfile) {
    switch (contextProfile) {
        case 0: return {1, 5, 0};
        case 2: return {3, 3, SDL_GL_CONTEXT_PROFILE_CORE};
        case 3: return {4, 6, SDL_GL_CONTEXT_PROFILE_CORE};
        case 4: return {4, 6, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY};
        default: return {2, 1, 0};
    }
}

SDL_GLContext createContext(SDL_Window* window, uint32_t contextProfile) {
    const ContextVersion version = contextVersionFor(contextProfile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, version.profile);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context != nullptr) return context;
    // The versioned context was refused: keep the driver's own best compatibility context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    return SDL_GL_CreateContext(window);
}

bool fail() {
    if (state.context != nullptr) SDL_GL_DeleteContext(state.context);
    if (state.window != nullptr) SDL_DestroyWindow(state.window);
    state = {};
    showMessageBox("Died trying to create window", "Dangit", MessageBoxIcon::Warning);
    return false;
}

}  // namespace

bool windowCreate(const WindowRequest& request, WindowResult* result) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail();
    SDL_DisableScreenSaver();

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (request.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;

    // Full screen covers the display the window starts on; a window is centred on it.
    int display = sdlDisplayIndex(request.deviceName);
    if (display < 0) display = 0;
    const int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));

    for (int samples : kSampleCounts) {
        setPixelFormat(request, samples);
        state.window = SDL_CreateWindow(request.title, position, position, static_cast<int>(request.width),
                                        static_cast<int>(request.height), flags);
        if (state.window == nullptr) continue;
        state.context = createContext(state.window, request.contextProfile);
        if (state.context != nullptr) break;
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
    if (state.window == nullptr || state.context == nullptr) return fail();
    if (SDL_GL_MakeCurrent(state.window, state.context) != 0) return fail();

    SDL_ShowWindow(state.window);
    SDL_RaiseWindow(state.window);

    // On a high-DPI display the drawable has more pixels than the window has points; the
    // picture and the render targets follow the pixels actually shown.
    windowDrawableSize(&result->width, &result->height);
    result->fullscreen = request.fullscreen && (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    return true;
}

void windowDrawableSize(uint32_t* width, uint32_t* height) {
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(state.window, &drawableWidth, &drawableHeight);
    *width = static_cast<uint32_t>(drawableWidth);
    *height = static_cast<uint32_t>(drawableHeight);
}

void windowSetTitle(const char* title) { SDL_SetWindowTitle(state.window, title); }

void windowSwapBuffers() { SDL_GL_SwapWindow(state.window); }

WindowMessage windowPollMessage() {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) return WindowMessage::None;
    switch (event.type) {
        case SDL_QUIT: return WindowMessage::Quit;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return WindowMessage::Quit;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return WindowMessage::Resized;
            return WindowMessage::Other;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) return WindowMessage::Quit;
            return WindowMessage::Other;
        default: return WindowMessage::Other;
    }
}
