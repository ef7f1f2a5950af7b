// The glow program in GLSL ES 3.00: the desktop's blur and combine (the same fragment text), over
// the unit quad.
#include "render/es/gles_functions.h"
#include "render/glow_fragment.h"
#include "render/glow_shader.h"

namespace {

constexpr char kPostVertexShader[] =
    "#version 300 es\n"
    "layout(location = 0) in vec4 quad;\n"
    "out vec2 tc;\n"
    "void main() {\n"
    "    tc = quad.zw;\n"
    "    gl_Position = vec4(quad.xy * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

constexpr char kPostFragmentShader[] = "#version 300 es\nprecision highp float;\n" VEXLIT_GLOW_FRAGMENT_BODY;

}  // namespace

GlowShader::GlowShader() { build(kPostVertexShader, nullptr, kPostFragmentShader); }

void GlowShader::fetchUniformLocations() {
    blurLocation = gles.glGetUniformLocation(program, "blur");
    blendLocation = gles.glGetUniformLocation(program, "blend");
    glowLocation = gles.glGetUniformLocation(program, "glow");
    stageLocation = gles.glGetUniformLocation(program, "stage");
    dirLocation = gles.glGetUniformLocation(program, "dir");
    aspectLocation = gles.glGetUniformLocation(program, "aspect");
    srcSamplerLocation = gles.glGetUniformLocation(program, "srcSampler");
    tempSamplerLocation = gles.glGetUniformLocation(program, "tempSampler");
}
