// The canvas as the page's window, opened by both the show and the frame check.
#include "app/web/canvas.h"

#include "platform/process.h"
#include "platform/window.h"

bool openCanvas(int32_t width, int32_t height, WindowResult* result) {
    WindowRequest request{};
    request.width = static_cast<uint32_t>(width);
    request.height = static_cast<uint32_t>(height);
    request.title = "vexlit";
    if (windowCreate(request, result)) return true;
    showMessageBox("this browser offers no WebGL 2", "vexlit", MessageBoxIcon::Warning);
    return false;
}
