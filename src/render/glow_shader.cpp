// Glow shader sources and program set-up.
#include "render/glow_shader.h"

#include "render/gl_functions.h"
#include "render/glow_fragment.h"

namespace {

// Legacy dialect, no version line: fixed-function matrices and texture coordinates.
constexpr char kPostVertexShader[] =
    "varying vec2 tc;\n"
    "void main() {\n"
    "    tc = gl_MultiTexCoord0.xy;\n"
    "    gl_Position = ftransform();\n"
    "    gl_FrontColor = gl_Color;\n"
    "}\n";

constexpr char kPostFragmentShader[] = "#version 460 core\n" VEXLIT_GLOW_FRAGMENT_BODY;

}  // namespace

GlowShader::GlowShader() { build(kPostVertexShader, nullptr, kPostFragmentShader); }

void GlowShader::fetchUniformLocations() {
    blurLocation = gl.glGetUniformLocation(program, "blur");
    blendLocation = gl.glGetUniformLocation(program, "blend");
    glowLocation = gl.glGetUniformLocation(program, "glow");
    stageLocation = gl.glGetUniformLocation(program, "stage");
    dirLocation = gl.glGetUniformLocation(program, "dir");
    aspectLocation = gl.glGetUniformLocation(program, "aspect");
    srcSamplerLocation = gl.glGetUniformLocation(program, "srcSampler");
    tempSamplerLocation = gl.glGetUniformLocation(program, "tempSampler");
}
