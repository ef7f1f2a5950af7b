// The line renderer on OpenGL ES 3.0, which has no geometry stage: each upload turns every
// line-with-adjacency of the strips (four indices in a row, as the desktop's adjacency draw
// reads them) into one segment record, and the draw runs the segment program once per record.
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

constexpr LineAttribute kLineAttributes[] = {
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
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(1, &vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    for (const LineAttribute& attribute : kLineAttributes) {
        gl.glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, 0, sizeof(Segment),
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute.offset)));
        gl.glVertexAttribDivisor(attribute.location, 1);
        gl.glEnableVertexAttribArray(attribute.location);
    }
    gl.glBindVertexArray(0);
    checkGlError();
}

void LineRenderer::bindAttributeLocations() {
    for (const LineAttribute& attribute : kLineAttributes)
        gl.glBindAttribLocation(program, attribute.location, attribute.name);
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
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(segments.count * sizeof(Segment)), segments.items,
                    GL_DYNAMIC_DRAW);
    checkGlError();
    drawCount = static_cast<uint32_t>(segments.count);
}

void LineRenderer::drawRibbons() {
    gl.glDrawArraysInstanced(GL_TRIANGLES, 0, kSegmentVertices, static_cast<GLsizei>(drawCount));
}
