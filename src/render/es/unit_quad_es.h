// The vertex stage of every quad program on OpenGL ES 3.0: the unit square from attribute 0
// (corner, then texture coordinate) mapped onto the viewport, the coordinate passed on as tc.
#pragma once

extern const char kUnitQuadVertexShader[];
