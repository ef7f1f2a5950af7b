// The page's show: built on the first play at the canvas's size, with or without sound, and
// drawn once per animation frame until it ends. A later play starts it again from the
// beginning; the show with sound and the silent one are built once each, as asked for. When
// the page's picture changes size the show draws at the new size from the next frame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>

#include "app/web/canvas.h"
#include "platform/process.h"
#include "platform/window.h"
#include "render/gl_functions.h"
#include "render/glow_group.h"
#include "show/show_player.h"

namespace {

ShowSurface surfaces[2] = {};  // silent, with sound
ShowPlayer* players[2] = {nullptr, nullptr};
ShowPlayer* playing = nullptr;
int32_t playingKind = 0;
bool contextMade = false;
bool firstFrameDrawn = false;
double drawMilliseconds = 0.0;  // spent in the frames drawn since the start
int32_t framesDrawn = 0;

EM_JS(void, pageShowEnded, (), {
    if (Module.onShowEnded) Module.onShowEnded();
});

EM_JS(void, pageFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// Tells the page when a frame starts reading the clock, and the time it read once drawn.
EM_JS(void, pageFrameStarts, (), {
    if (Module.onFrameStart) Module.onFrameStart();
});

EM_JS(void, pageFrameDrawn, (float time), {
    if (Module.onFrame) Module.onFrame(time);
});

// The canvas's drawing buffer, the show's surface and the glow's target at `width` x `height`:
// the target keeps its framebuffer, and its buffers get storage of the new size.
void fitShow(int32_t kind, int32_t width, int32_t height) {
    emscripten_set_canvas_element_size("#canvas", width, height);
    gl.glViewport(0, 0, width, height);
    ShowSurface& surface = surfaces[kind];
    if (surface.width == static_cast<uint32_t>(width) && surface.height == static_cast<uint32_t>(height)) return;
    surface.width = static_cast<uint32_t>(width);
    surface.height = static_cast<uint32_t>(height);
    surface.aspect = static_cast<float>(width) / static_cast<float>(height);
    players[kind]->resize(surface.width, surface.height);
    if (players[kind]->glow != nullptr) players[kind]->glow->aspect = surface.aspect;
}

EM_BOOL drawFrame(double, void*) {
    const double started = emscripten_get_now();
    pageFrameStarts();
    const FrameResult result = playing->tickShow();
    drawMilliseconds += emscripten_get_now() - started;
    framesDrawn += 1;
    pageFrameDrawn(playing->root->time);
    if (!firstFrameDrawn) {
        firstFrameDrawn = true;
        pageFirstFrame();
    }
    if (result == FrameResult::ShaderFailed)
        showMessageBox("the browser could not compile or link the show's shaders", "vexlit", MessageBoxIcon::Warning);
    if (playing->quit == 0 && result == FrameResult::Drawn) return EM_TRUE;
    pageShowEnded();
    return EM_FALSE;
}

}  // namespace

extern "C" {

// Starts the show at the canvas size; 0, with the reason given as a message, when it cannot.
EMSCRIPTEN_KEEPALIVE int32_t showStart(int32_t width, int32_t height, int32_t sound) {
    const int32_t kind = sound != 0 ? 1 : 0;
    if (!contextMade) {
        WindowResult result{};
        if (!openCanvas(width, height, &result)) return 0;
        contextMade = true;
    }
    if (players[kind] == nullptr) {
        surfaces[kind] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                          static_cast<float>(width) / static_cast<float>(height), sound != 0};
        players[kind] = new ShowPlayer();
        const char* failure = nullptr;
        if (!players[kind]->buildShow(&surfaces[kind], &failure)) {
            showMessageBox(failure, "vexlit", MessageBoxIcon::Warning);
            return 0;
        }
    } else {
        players[kind]->restart();  // with sound, the song from the beginning
    }
    fitShow(kind, width, height);
    playing = players[kind];
    playingKind = kind;
    firstFrameDrawn = false;
    drawMilliseconds = 0.0;
    framesDrawn = 0;
    emscripten_request_animation_frame_loop(drawFrame, nullptr);
    return 1;
}

// Draws the show at the new canvas size from the next frame on.
EMSCRIPTEN_KEEPALIVE void showResize(int32_t width, int32_t height) {
    if (playing != nullptr) fitShow(playingKind, width, height);
}

// Ends the show at the next frame, as Escape does in the window.
EMSCRIPTEN_KEEPALIVE void showStop() {
    if (playing != nullptr) playing->quit = 1;
}

// The show's clock, in seconds.
EMSCRIPTEN_KEEPALIVE float showTime() { return playing != nullptr ? playing->root->time : 0.0f; }

// Milliseconds a frame took to draw, on average since the start (the browser's own work after
// the frame callback is not counted).
EMSCRIPTEN_KEEPALIVE double showFrameMilliseconds() { return framesDrawn != 0 ? drawMilliseconds / framesDrawn : 0.0; }

// The show's length, in seconds.
EMSCRIPTEN_KEEPALIVE float showEndTime() { return playing != nullptr ? playing->endTime : 0.0f; }
}
