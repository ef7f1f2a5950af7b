// The page's canvas as the show's window: a WebGL 2 context on the canvas with the id
// "canvas", sized to the request. The browser shows what was drawn when the frame callback
// returns, and the page itself handles the keys and full screen.
#include "platform/window.h"

#include <emscripten/html5.h>

namespace {

constexpr char kCanvas[] = "#canvas";

}  // namespace

bool windowCreate(const WindowRequest& request, WindowResult* result) {
    emscripten_set_canvas_element_size(kCanvas, static_cast<int>(request.width), static_cast<int>(request.height));
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = 0;
    attributes.depth = 1;
    attributes.stencil = 0;
    attributes.antialias = 0;
    attributes.preserveDrawingBuffer = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    result->width = request.width;
    result->height = request.height;
    result->fullscreen = false;
    return true;
}

void windowSetTitle(const char* title) { emscripten_set_window_title(title); }

void windowSwapBuffers() {}

WindowMessage windowPollMessage() { return WindowMessage::None; }
