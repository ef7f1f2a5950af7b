// The glow program in GLSL ES 3.00: the desktop's blur and combine (the same fragment text), over
// the unit quad.
#include "render/es/gles_functions.h"
#include "render/es/unit_quad_es.h"
#include "render/glow_fragment.h"
#include "render/glow_shader.h"

namespace {

constexpr char kPostFragmentShader[] = "#version 300 es\nprecision highp float;\n" VEXLIT_GLOW_FRAGMENT_BODY;

}  // namespace

GlowShader::GlowShader() { build(kUnitQuadVertexShader, nullptr, kPostFragmentShader); }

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
