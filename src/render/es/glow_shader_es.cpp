// The glow program in GLSL ES 3.00: the desktop's blur and combine (the same fragment text), over
// the unit quad.
#include "render/es/unit_quad_es.h"
#include "render/gl_functions.h"
#include "render/glow_fragment.h"
#include "render/glow_shader.h"

namespace {

constexpr char kPostFragmentShader[] = "#version 300 es\nprecision highp float;\n" VEXLIT_GLOW_FRAGMENT_BODY;

}  // namespace

GlowShader::GlowShader() { build(kUnitQuadVertexShader, nullptr, kPostFragmentShader); }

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
