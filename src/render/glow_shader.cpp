// Glow shader sources and program set-up.
#include "render/glow_shader.h"

#include "render/gl_functions.h"
#include "render/glow_fragment.h"
#include "render/unit_quad.h"

namespace {

// Joins the GLSL head and the glow body into one literal at compile time; the constructor links it
// with the unit quad's vertex stage, and build then calls fetchUniformLocations.
constexpr char kPostFragmentShader[] = VEXLIT_GLSL_FRAGMENT_HEAD VEXLIT_GLOW_FRAGMENT_BODY;

}  // namespace

// build runs in this body, not in the base's constructor, so its virtual call reaches this
// struct's fetchUniformLocations.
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
