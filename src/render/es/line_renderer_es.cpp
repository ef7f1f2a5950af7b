// The line renderer on OpenGL ES 3.0, which has no geometry stage: each upload turns every
// line-with-adjacency of the strips (four indices in a row, as the desktop's adjacency draw
// reads them) into one segment record, and the draw runs the segment program once per record.
#include "render/es/gles_functions.h"
#include "render/es/line_shaders_es.h"
#include "render/gl_functions.h"
#include "render/line_renderer.h"

namespace {

// One segment: its neighbours, its ends and their thicknesses, colours and progress.
struct Segment {
    Vec3 before;
    Vec3 after;
    float afterMarker;
    Vec3 start;
    float startThickness;
    Rgba startColor;
    Vec3 end;
    float endThickness;
    Rgba endColor;
    float startProgress;
    float endProgress;
};

struct SegmentAttribute {
    GLuint location;
    GLint components;
    GLuint offset;
    const char* name;  // in the vertex shader
};

constexpr SegmentAttribute kSegmentAttributes[] = {
    {0, 3, offsetof(Segment, before), "before"},
    {1, 4, offsetof(Segment, after), "after"},
    {2, 4, offsetof(Segment, start), "start"},
    {3, 4, offsetof(Segment, startColor), "startColorIn"},
    {4, 4, offsetof(Segment, end), "end"},
    {5, 4, offsetof(Segment, endColor), "endColorIn"},
    {6, 2, offsetof(Segment, startProgress), "progressIn"},
};

// Shared by every renderer: uploads happen one at a time on the drawing thread.
GrowArray<Segment> segments;

}  // namespace

LineRenderer::LineRenderer(float windowAspect) : aspect(windowAspect) {
    build(kSegmentVertexShader, nullptr, kSegmentFragmentShader);
    gles.glGenVertexArrays(1, &vertexArray);
    gles.glBindVertexArray(vertexArray);
    gles.glGenBuffers(1, &vertexBuffer);
    gles.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    for (const SegmentAttribute& attribute : kSegmentAttributes) {
        gles.glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, 0, sizeof(Segment),
                                   reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute.offset)));
        gles.glVertexAttribDivisor(attribute.location, 1);
        gles.glEnableVertexAttribArray(attribute.location);
    }
    gles.glBindVertexArray(0);
    checkGlError();
}

LineRenderer::~LineRenderer() {
    delete backgroundProgram;
    gles.glDeleteVertexArrays(1, &vertexArray);
}

void LineRenderer::bindAttributeLocations() {
    for (const SegmentAttribute& attribute : kSegmentAttributes)
        gles.glBindAttribLocation(program, attribute.location, attribute.name);
}

void LineRenderer::fetchUniformLocations() {
    aspectLocation = gles.glGetUniformLocation(program, "aspect");
    lineProgressLocation = gles.glGetUniformLocation(program, "lineProgress");
    sceneTransformLocation = gles.glGetUniformLocation(program, "sceneTransform");
    turtleVisibilityLocation = gles.glGetUniformLocation(program, "turtleVisibility");
}

void LineRenderer::buildBackgroundProgram() {
    backgroundProgram = new ShaderProgram;
    backgroundProgram->build(kBackgroundVertexShaderEs, nullptr, kBackgroundFragmentShaderEs);
    backgroundColorLocation = gles.glGetUniformLocation(backgroundProgram->program, "bgColor");
}

void LineRenderer::upload(const GrowArray<LineVertex>& vertices, const GrowArray<uint32_t>& indices) {
    segments.clear();
    uint64_t stripStart = 0;
    for (uint64_t i = 0; i <= indices.count; ++i) {
        if (i < indices.count && indices.items[i] != kRestartIndex) continue;
        for (uint64_t k = stripStart; k + 3 < i; ++k) {
            const LineVertex& v0 = vertices.items[indices.items[k]];
            const LineVertex& v1 = vertices.items[indices.items[k + 1]];
            const LineVertex& v2 = vertices.items[indices.items[k + 2]];
            const LineVertex& v3 = vertices.items[indices.items[k + 3]];
            segments.push(Segment{v0.position, v3.position, v3.normal.x, v1.position, v1.thickness, v1.color,
                                  v2.position, v2.thickness, v2.color, v1.progress, v2.progress});
        }
        stripStart = i + 1;
    }
    gles.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gles.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(segments.count * sizeof(Segment)), segments.items,
                      GL_DYNAMIC_DRAW);
    checkGlError();
    indexCount = static_cast<uint32_t>(segments.count);
}

void LineRenderer::draw(const Rgba* background, bool headMark, bool tailMark) {
    if (background != nullptr) {
        if (backgroundProgram == nullptr) buildBackgroundProgram();
        gles.glBindVertexArray(0);
        gles.glUseProgram(backgroundProgram->program);
        const Rgba& bg = *background;
        gles.glUniform4f(backgroundColorLocation, bg.r, bg.g, bg.b, bg.a);
        gles.glDrawArrays(GL_TRIANGLES, 0, 3);
        gles.glUseProgram(0);
    }
    if (indexCount == 0) return;
    gles.glBindVertexArray(vertexArray);
    gles.glUseProgram(program);
    gles.glUniform1f(aspectLocation, aspect);
    gles.glUniform2f(lineProgressLocation, lineProgress[0], lineProgress[1]);
    gles.glUniform4f(sceneTransformLocation, sceneTransform[0], sceneTransform[1], sceneTransform[2],
                     sceneTransform[3]);
    gles.glUniform2f(turtleVisibilityLocation, headMark ? 1.0f : 0.0f, tailMark ? 1.0f : 0.0f);
    checkGlError();
    gles.glDrawArraysInstanced(GL_TRIANGLES, 0, kSegmentVertices, static_cast<GLsizei>(indexCount));
    gles.glUseProgram(0);
    gles.glBindVertexArray(0);
    checkGlError();
}
