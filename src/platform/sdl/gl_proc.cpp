// SDL2 backend: GL entry points by name from the current context's driver.
#include <SDL.h>

#include "platform/gl_proc.h"

void* glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }
