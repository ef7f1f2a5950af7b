// WebGL 2 entry points by their OpenGL ES names.
#include "platform/gl_proc.h"

#include <emscripten/html5_webgl.h>

void* glProcAddress(const char* name) { return emscripten_webgl_get_proc_address(name); }
