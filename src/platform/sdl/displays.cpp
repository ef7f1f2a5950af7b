// SDL2 backend: display devices with their current modes and work areas.
#include "platform/displays.h"

#include <SDL.h>

namespace {

void copyText(char* to, uint32_t capacity, const char* from) {
    uint32_t i = 0;
    if (from != nullptr) {
        for (; from[i] != '\0'; ++i) {
            if (i + 1 == capacity) {
                to[0] = '\0';  // a name that does not fit is left empty rather than cut
                return;
            }
            to[i] = from[i];
        }
    }
    to[i] = '\0';
}

}  // namespace

uint32_t displayEnumerate(DisplayDevice* devices, uint32_t capacity) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    const int count = SDL_GetNumVideoDisplays();
    if (count <= 0) return 0;
    for (int i = 0; i < count && static_cast<uint32_t>(i) < capacity; ++i) {
        DisplayDevice& device = devices[i];
        device = {};
        char name[32];
        SDL_snprintf(name, sizeof name, "DISPLAY%d", i + 1);
        copyText(device.name, sizeof device.name, name);
        copyText(device.description, sizeof device.description, SDL_GetDisplayName(i));
        device.primary = i == 0;
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(i, &mode) == 0) {
            device.current.width = static_cast<uint32_t>(mode.w);
            device.current.height = static_cast<uint32_t>(mode.h);
            device.current.bitsPerPixel = SDL_BITSPERPIXEL(mode.format) >= 24 ? 32 : SDL_BITSPERPIXEL(mode.format);
            device.current.refreshHz = static_cast<uint32_t>(mode.refresh_rate);
        }
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0)
            device.workArea = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    }
    return static_cast<uint32_t>(count);
}

void windowFrameSize(uint32_t* extraWidth, uint32_t* extraHeight) {
    // The window manager draws the frame outside the client area; SDL sizes the client.
    *extraWidth = 0;
    *extraHeight = 0;
}
