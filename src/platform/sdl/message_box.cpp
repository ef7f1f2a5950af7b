// SDL2 backend: modal message boxes; without a display the message goes to stderr.
#include <SDL.h>

#include <cstdio>

#include "platform/process.h"

void showMessageBox(const char* text, const char* caption, MessageBoxIcon icon) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    const Uint32 flags = icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, caption, text, nullptr);
}
