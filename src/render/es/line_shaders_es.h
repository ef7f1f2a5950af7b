// GLSL ES 3.00 sources of the browser's line program, which draws one instanced segment per
// line-with-adjacency of the desktop program. Its background program is declared with the
// desktop's in line_shaders.h.
#pragma once

extern const char kSegmentVertexShader[];
extern const char kSegmentFragmentShader[];

// Vertices drawn per segment: the mitred quad as two triangles, then the head and the tail
// marker as four triangles each; what a segment does not draw collapses off screen.
constexpr int kSegmentVertices = 30;
