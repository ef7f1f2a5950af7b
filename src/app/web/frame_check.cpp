// The page's frame check: the show drawn on the canvas at exact times, as the capture tool
// draws it offscreen (a cleared black buffer, the tree updated to the time), and read back.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "app/web/canvas.h"
#include "platform/process.h"
#include "platform/window.h"
#include "render/gl_functions.h"
#include "runtime/heap.h"
#include "show/show_player.h"

namespace {

ShowSurface surface{};
ShowPlayer* player = nullptr;
uint8_t* pixels = nullptr;

}  // namespace

extern "C" {

// Opens the canvas at the size and builds the silent show; 1 when it can draw, else 0 with
// the reason given as a message.
EMSCRIPTEN_KEEPALIVE int32_t frameCheckOpen(int32_t width, int32_t height) {
    WindowResult result{};
    if (!openCanvas(width, height, &result)) return 0;
    surface = {result.width, result.height, static_cast<float>(result.width) / static_cast<float>(result.height),
               false};
    player = new ShowPlayer();
    const char* failure = nullptr;
    if (!player->buildShow(&surface, &failure)) {
        showMessageBox(failure, "vexlit", MessageBoxIcon::Warning);
        return 0;
    }
    pixels = static_cast<uint8_t*>(rtAlloc(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4));
    return 1;
}

// Draws the frame at show time `t` and returns it as RGBA, bottom row first.
EMSCRIPTEN_KEEPALIVE const uint8_t* frameCheckDraw(float t) {
    player->drawShowAt(t);
    gl.glReadPixels(0, 0, static_cast<GLsizei>(surface.width), static_cast<GLsizei>(surface.height), GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels);
    return pixels;
}
}
