// SDL2 backend: GL entry points by name from the current context's driver.
#include "platform/gl_proc.h"

#include <SDL.h>

void* glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }
