// The desktop line renderer: the strips uploaded as they are, with primitive restart between
// them, and drawn as lines with adjacency through the geometry stage, which makes the ribbons.
#include <cstddef>

#include "render/gl_functions.h"
#include "render/line_renderer.h"
#include "render/line_shaders.h"

namespace {

constexpr GLuint kVertexBinding = 0;
constexpr GLsizei kVertexStride = sizeof(LineVertex);

constexpr LineAttribute kAttributes[] = {
    {kLinePositionLocation, 3, offsetof(LineVertex, position), "pos"},
    {kLineThicknessLocation, 1, offsetof(LineVertex, thickness), "thickness"},
    {kLineNormalLocation, 3, offsetof(LineVertex, normal), "normal"},
    {kLineColorLocation, 4, offsetof(LineVertex, color), "color"},
    {kLineProgressLocation, 1, offsetof(LineVertex, progress), "progress"},
};

}  // namespace

LineRenderer::LineRenderer(float windowAspect) : aspect(windowAspect) {
    build(kLineVertexShader, kLineGeometryShader, kLineFragmentShader);

    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    // Only the first two attributes are checked after each call, as the show always has: the
    // others' errors surface at the check after the set-up, so a failing driver shows as many
    // error boxes as it always did.
    for (const LineAttribute& attribute : kAttributes) {
        gl.glVertexAttribFormat(attribute.location, attribute.components, GL_FLOAT, 0, attribute.offset);
        if (attribute.location < 2) checkGlError();
        gl.glVertexAttribBinding(attribute.location, kVertexBinding);
        if (attribute.location < 2) checkGlError();
        gl.glEnableVertexAttribArray(attribute.location);
    }
    // Bound while the vertex array is, so that the array records it.
    gl.glGenBuffers(1, &indexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    gl.glGenBuffers(1, &vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.glBindVertexBuffer(kVertexBinding, vertexBuffer, 0, kVertexStride);
    gl.glBindVertexArray(0);
    checkGlError();

    gl.glEnable(GL_PRIMITIVE_RESTART);
    gl.glPrimitiveRestartIndex(kRestartIndex);
}

void LineRenderer::bindAttributeLocations() {
    for (const LineAttribute& attribute : kAttributes)
        gl.glBindAttribLocation(program, attribute.location, attribute.name);
}

void LineRenderer::upload(const GrowArray<LineVertex>& vertices, const GrowArray<uint32_t>& indices) {
    gl.glBindVertexArray(vertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.count * sizeof(LineVertex)), vertices.items,
                    GL_DYNAMIC_DRAW);
    checkGlError();
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.count * sizeof(uint32_t)), indices.items,
                    GL_DYNAMIC_DRAW);
    checkGlError();
    drawCount = static_cast<uint32_t>(indices.count);
}

void LineRenderer::drawRibbons() {
    gl.glDrawElements(GL_LINE_STRIP_ADJACENCY, static_cast<GLsizei>(drawCount), GL_UNSIGNED_INT, nullptr);
}
