// The desktop's scale on X11: the "Xft.dpi" resource that desktops set for their scaling, else
// the DPI SDL derives from the primary display's size, against the usual 96.
#include <SDL.h>
#include <X11/Xlib.h>

#include "app/desktop_scale.h"

namespace {

// The number after "Xft.dpi:" at the start of a line of the resource string, or 0.
float xftDpi(const char* resources) {
    const char* key = "Xft.dpi:";
    for (const char* line = resources; line != nullptr && *line != '\0';) {
        int i = 0;
        while (key[i] != '\0' && line[i] == key[i]) ++i;
        if (key[i] == '\0') {
            const char* p = line + i;
            while (*p == ' ' || *p == '\t') ++p;
            float value = 0.0f;
            for (; *p >= '0' && *p <= '9'; ++p) value = value * 10.0f + static_cast<float>(*p - '0');
            return value;
        }
        while (*line != '\0' && *line != '\n') ++line;
        if (*line == '\n') ++line;
    }
    return 0.0f;
}

float desktopDpi() {
    float dpi = 0.0f;
    if (Display* display = XOpenDisplay(nullptr)) {
        dpi = xftDpi(XResourceManagerString(display));
        XCloseDisplay(display);
    }
    if (dpi <= 0.0f && SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) dpi = 0.0f;
    return dpi;
}

}  // namespace

float desktopScale() {
    const float dpi = desktopDpi();
    if (dpi <= 0.0f) return 1.0f;
    float scale = static_cast<float>(static_cast<int>(dpi / 96.0f * 4.0f + 0.5f)) / 4.0f;
    if (scale < 1.0f) scale = 1.0f;
    if (scale > 3.0f) scale = 3.0f;
    return scale;
}
