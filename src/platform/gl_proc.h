// OpenGL entry-point lookup by name for the current context.
#pragma once

// Null when the context does not offer the entry point.
void* glProcAddress(const char* name);
