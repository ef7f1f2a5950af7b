// Unit orthographic view and textured quad, in fixed-function GL.
#include "render/unit_quad.h"

#include "render/gl_functions.h"

// Draws an image over the viewport with fixed-function GL: pushUnitOrtho installs the unit view,
// drawUnitQuad emits the quad and popUnitOrtho puts the old matrices back. Push and pop have to be
// paired, since each moves both matrix stacks by one entry.
void pushUnitOrtho() {
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    gl.glOrtho(0.0, 1.0, 0.0, 1.0, -14000.0, 14000.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
}

void popUnitOrtho() {
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
}

void drawUnitQuad(float size) {
    gl.glBegin(GL_QUADS);
    // glTexCoord sets state that the next glVertex picks up, so each coordinate comes before its
    // corner.
    gl.glTexCoord2f(1.0f, 0.0f);
    gl.glVertex3f(size, 0.0f, 0.01f);
    gl.glTexCoord2f(1.0f, 1.0f);
    gl.glVertex3f(size, size, 0.01f);
    gl.glTexCoord2f(0.0f, 1.0f);
    gl.glVertex3f(0.0f, size, 0.01f);
    gl.glTexCoord2f(0.0f, 0.0f);
    gl.glVertex3f(0.0f, 0.0f, 0.01f);
    gl.glEnd();
}
