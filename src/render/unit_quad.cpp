// Unit orthographic view and textured quad, in fixed-function GL.
#include "render/unit_quad.h"

#include "render/gl_functions.h"

// Legacy dialect, no version line: fixed-function matrices and texture coordinates.
const char kUnitQuadVertexShader[] =
    "varying vec2 tc;\n"
    "void main() {\n"
    "    tc = gl_MultiTexCoord0.xy;\n"
    "    gl_Position = ftransform();\n"
    "    gl_FrontColor = gl_Color;\n"
    "}\n";

void pushUnitOrtho() {
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    // Maps 0..1 to -1..1 in x and y: an edge at 0.7 lands at 2 * 0.7 - 1 = 0.4.
    gl.glOrtho(0.0, 1.0, 0.0, 1.0, -14000.0, 14000.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
}

void popUnitOrtho() {
    // Each matrix mode has its own stack, so the mode is selected before each pop.
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
}

void drawUnitQuad(float size) {
    // glVertex3f takes the current texture coordinate, so each glTexCoord2f precedes its vertex.
    // The coordinates span 0..1 whatever the size, so a smaller quad shrinks the image and does
    // not crop it.
    gl.glBegin(GL_QUADS);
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

void beginUnitQuads() {
    gl.glEnable(GL_TEXTURE_2D);
    pushUnitOrtho();
}

void endUnitQuads() {
    popUnitOrtho();
    gl.glDisable(GL_TEXTURE_2D);
}

void drawTextureQuad(GLuint texture, float size) {
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // Under GL's default modulate mode the texel is multiplied by the current colour, so white
    // leaves it unchanged.
    gl.glColor3f(1.0f, 1.0f, 1.0f);
    beginUnitQuads();
    drawUnitQuad(size);
    endUnitQuads();
}
