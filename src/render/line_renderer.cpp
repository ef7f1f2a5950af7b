// The line renderer's life, uniforms and draw, shared by both back ends: the desktop's
// geometry stage (line_renderer_strips.cpp) and the instanced segments of OpenGL ES 3.0
// (es/line_renderer_es.cpp).
#include "render/line_renderer.h"

#include "render/gl_functions.h"
#include "render/line_shaders.h"

LineRenderer::~LineRenderer() {
    delete backgroundProgram;
    gl.glDeleteVertexArrays(1, &vertexArray);
    // The base deletes the program after this body.
}

void LineRenderer::fetchUniformLocations() {
    aspectLocation = gl.glGetUniformLocation(program, "aspect");
    lineProgressLocation = gl.glGetUniformLocation(program, "lineProgress");
    sceneTransformLocation = gl.glGetUniformLocation(program, "sceneTransform");
    turtleVisibilityLocation = gl.glGetUniformLocation(program, "turtleVisibility");
}

void LineRenderer::buildBackgroundProgram() {
    backgroundProgram = new ShaderProgram;
    backgroundProgram->build(kBackgroundVertexShader, nullptr, kBackgroundFragmentShader);
    backgroundColorLocation = gl.glGetUniformLocation(backgroundProgram->program, "bgColor");
}

void LineRenderer::draw(const Rgba* background, bool headMark, bool tailMark) {
    if (background != nullptr) {
        // A program asks for a background only through its run, so the first such frame builds it.
        if (backgroundProgram == nullptr) buildBackgroundProgram();
        gl.glBindVertexArray(0);
        gl.glUseProgram(backgroundProgram->program);
        const Rgba& bg = *background;
        gl.glUniform4f(backgroundColorLocation, bg.r, bg.g, bg.b, bg.a);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glUseProgram(0);
    }
    if (drawCount == 0) return;
    gl.glBindVertexArray(vertexArray);
    gl.glUseProgram(program);
    gl.glUniform1f(aspectLocation, aspect);
    gl.glUniform2f(lineProgressLocation, lineProgress[0], lineProgress[1]);
    gl.glUniform4f(sceneTransformLocation, sceneTransform[0], sceneTransform[1], sceneTransform[2], sceneTransform[3]);
    gl.glUniform2f(turtleVisibilityLocation, headMark ? 1.0f : 0.0f, tailMark ? 1.0f : 0.0f);
    checkGlError();
    drawRibbons();
    gl.glUseProgram(0);
    gl.glBindVertexArray(0);
    checkGlError();
}
