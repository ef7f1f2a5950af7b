// SDL2 backend: the displays SDL knows, each with its name, current mode and usable bounds. SDL lists
// only displays that are part of the desktop, so none is detached or mirroring; display 0 is primary.
#include "platform/displays.h"

#include <SDL.h>

#include "platform/posix/quiet_stderr.h"
#include "platform/sdl/display_index.h"

namespace {

void copyText(char* to, uint32_t capacity, const char* from) { SDL_strlcpy(to, from != nullptr ? from : "", capacity); }

struct SdlDisplays final : DisplaySource {
    bool device(uint32_t n, DisplayDevice* out) override {
        if (n >= static_cast<uint32_t>(SDL_GetNumVideoDisplays())) return false;
        *out = {};
        SDL_snprintf(out->name, sizeof out->name, "DISPLAY%u", n + 1);
        const char* description = SDL_GetDisplayName(static_cast<int>(n));
        copyText(out->description, sizeof out->description, description != nullptr ? description : "Display");
        out->primary = n == 0;
        out->attachedToDesktop = true;
        out->mirroring = false;
        return true;
    }

    bool currentMode(const char* deviceName, DisplayMode* out) override {
        const int index = sdlDisplayIndex(deviceName);
        SDL_DisplayMode mode{};
        if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return false;
        out->width = static_cast<uint32_t>(mode.w);
        out->height = static_cast<uint32_t>(mode.h);
        out->bitsPerPixel = SDL_BITSPERPIXEL(mode.format) >= 24 ? 32 : SDL_BITSPERPIXEL(mode.format);
        out->refreshHz = static_cast<uint32_t>(mode.refresh_rate);
        return true;
    }

    DisplayRect workArea() override {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {0, 0, 0, 0};
        return {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    }

    void windowFrame(int32_t* extraWidth, int32_t* extraHeight) override {
        // The window manager draws the frame outside the client area SDL sizes, and reports
        // its extent only for a window already shown; the usable bounds are the best guess.
        *extraWidth = 0;
        *extraHeight = 0;
    }
};

}  // namespace

DisplaySource* systemDisplays() {
    static SdlDisplays displays;
    // The first call probes for a display server before any other thread runs; the client
    // libraries' complaints about the ones missing stay out of the user's way.
    const int saved = muteStderr();
    const int status = SDL_InitSubSystem(SDL_INIT_VIDEO);
    restoreStderr(saved);
    if (status != 0) return nullptr;
    // Quirk: with no display server SDL falls back to drivers that draw where nobody sees it;
    // a dialog there would wait forever for an answer.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
        SDL_SetError("no visible display (video driver %s)", driver != nullptr ? driver : "none");
        return nullptr;
    }
    if (SDL_GetNumVideoDisplays() <= 0) return nullptr;
    return &displays;
}

const char* displaysFailure() {
    static char line[256];
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 != nullptr && x11[0] != '\0';
    const bool hasWayland = wayland != nullptr && wayland[0] != '\0';
    if (!hasX11 && !hasWayland)
        SDL_snprintf(line, sizeof line, "vexlit: no display to show on: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    else if (hasX11 && hasWayland)
        SDL_snprintf(line, sizeof line, "vexlit: cannot open the Wayland display \"%s\" or the X display \"%s\"\n",
                     wayland, x11);
    else
        SDL_snprintf(line, sizeof line, "vexlit: cannot open the %s display \"%s\"\n", hasX11 ? "X" : "Wayland",
                     hasX11 ? x11 : wayland);
    return line;
}

int sdlDisplayIndex(const char* deviceName) {
    if (deviceName == nullptr) return -1;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        char name[64];
        SDL_snprintf(name, sizeof name, "DISPLAY%d", i + 1);
        if (SDL_strcmp(name, deviceName) == 0) return i;
    }
    return -1;
}
