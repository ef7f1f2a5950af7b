// The fixed-function unit view and the textured quad that offscreen images are drawn with.
#pragma once

// Saves the projection and modelview matrices and sets up the view x 0..1, y 0..1.
void pushUnitOrtho();
// Restores both matrices; modelview stays selected.
void popUnitOrtho();
// One textured quad from (0, 0) to (size, size); with size 1 under the unit view it covers
// the viewport and maps the texture 1:1.
void drawUnitQuad(float size);
