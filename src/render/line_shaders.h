// GLSL sources of the line program (ribbons, cuts and turtle markers) and of the full-screen
// background program.
#pragma once

extern const char kLineVertexShader[];
extern const char kLineGeometryShader[];
extern const char kLineFragmentShader[];
// The background program, in each profile's GLSL (es/line_shaders_es.cpp on ES).
extern const char kBackgroundVertexShader[];
extern const char kBackgroundFragmentShader[];
