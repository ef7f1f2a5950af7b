// The unit quad on OpenGL ES 3.0. There are no matrices to push (the ES groups push none):
// every quad program maps the unit square onto the viewport itself, through the one vertex
// stage below, taking the corner and its texture coordinate from attribute 0.
#include "render/gl_functions.h"
#include "render/shader_program.h"
#include "render/unit_quad.h"

namespace {

GLuint quadArray = 0;
GLuint quadBuffer = 0;

constexpr char kTextureFragmentShader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform sampler2D image;\n"
    "in vec2 tc;\n"
    "out vec4 frag_color;\n"
    "void main() { frag_color = texture(image, tc); }\n";

ShaderProgram* textureProgram = nullptr;  // built by the first plain texture quad

}  // namespace

const char kUnitQuadVertexShader[] =
    "#version 300 es\n"
    "layout(location = 0) in vec4 quad;\n"
    "out vec2 tc;\n"
    "void main() {\n"
    "    tc = quad.zw;\n"
    "    gl_Position = vec4(quad.xy * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

void drawUnitQuad(float size) {
    if (quadArray == 0) {
        gl.glGenVertexArrays(1, &quadArray);
        gl.glGenBuffers(1, &quadBuffer);
        gl.glBindVertexArray(quadArray);
        gl.glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        gl.glVertexAttribPointer(0, 4, GL_FLOAT, 0, 4 * sizeof(float), nullptr);
        gl.glEnableVertexAttribArray(0);
    }
    // Corner x, y, then texture s, t, in the desktop quad's order.
    const float corners[16] = {size, 0.0f, 1.0f, 0.0f, size, size, 1.0f, 1.0f,
                               0.0f, size, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    gl.glBindVertexArray(quadArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_DYNAMIC_DRAW);
    gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl.glBindVertexArray(0);
}

void beginUnitQuads() {}

void endUnitQuads() {}

void drawTextureQuad(GLuint texture, float size) {
    if (textureProgram == nullptr) {
        textureProgram = new ShaderProgram;
        textureProgram->build(kUnitQuadVertexShader, nullptr, kTextureFragmentShader);
    }
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glUseProgram(textureProgram->program);
    drawUnitQuad(size);
    gl.glUseProgram(0);
}
