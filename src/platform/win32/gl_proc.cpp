// Windows GL lookup: wglGetProcAddress for later entry points, opengl32's own exports for
// the OpenGL 1.1 calls, for which wglGetProcAddress gives nothing.
#include "platform/gl_proc.h"

#include <windows.h>

void* glProcAddress(const char* name) {
    PROC proc = wglGetProcAddress(name);
    // Quirk: some drivers answer 1, 2, 3 or -1 instead of null for a name they do not know.
    const intptr_t value = reinterpret_cast<intptr_t>(proc);
    if (value >= -1 && value <= 3) {
        HMODULE opengl = GetModuleHandleA("opengl32.dll");
        proc = opengl != nullptr ? GetProcAddress(opengl, name) : nullptr;
    }
    return reinterpret_cast<void*>(proc);
}
