// The textured quad that offscreen images are drawn with, in each profile's own GL: the
// fixed-function unit view and quad on the desktop (unit_quad.cpp), a vertex stage of its own
// on OpenGL ES 3.0 (es/unit_quad_es.cpp).
#pragma once

#include "render/gl_types.h"

// The vertex stage of every quad program: the unit square onto the viewport, its texture
// coordinate passed on as tc.
extern const char kUnitQuadVertexShader[];
// Starts drawing quads under a program of the caller's; on the desktop this saves both
// matrices, sets up the view x 0..1, y 0..1 and turns texturing on.
void beginUnitQuads();
// Ends them; on the desktop this restores both matrices (modelview selected) and turns
// texturing off.
void endUnitQuads();
// One textured quad from (0, 0) to (size, size); with size 1 it covers the viewport and maps
// the texture 1:1.
void drawUnitQuad(float size);
// Draws `texture` from unit 0 onto the lower-left `size` x `size` of the viewport, as it is,
// through no program of the caller's. Leaves the texture bound on unit 0, texturing off.
void drawTextureQuad(GLuint texture, float size);

// Desktop only: saves the projection and modelview matrices and sets up the view x 0..1,
// y 0..1; popUnitOrtho restores both, modelview selected.
void pushUnitOrtho();
void popUnitOrtho();
