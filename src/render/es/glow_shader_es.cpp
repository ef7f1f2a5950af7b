// The glow program in GLSL ES 3.00: the desktop's blur and combine, over the unit quad.
#include "render/es/gles_functions.h"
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

// Stage 0 blurs along x, stage 1 along y (steps scaled by the aspect so that both passes
// step the same number of pixels), any other stage adds the sharp image to the blur.
constexpr char kPostFragmentShader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform int stage;\n"
    "uniform float blend;\n"
    "uniform float glow;\n"
    "uniform float blur;\n"
    "uniform vec2 dir;\n"
    "uniform float aspect;\n"
    "uniform sampler2D srcSampler;\n"
    "uniform sampler2D tempSampler;\n"
    "in vec2 tc;\n"
    "out vec4 FragColor;\n"
    "const float WT_NORMALIZE = 1.0 / (1.0 + 2.0 * (0.93 + 0.8 + 0.7 + 0.6 + 0.5 + 0.4 + 0.3 + 0.2 + 0.1));\n"
    "const float weights[9] = float[9](0.93, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1);\n"
    "vec4 fpGaussianPass(vec2 position, vec2 step) {\n"
    "    vec4 sum = texture(srcSampler, position) * WT_NORMALIZE;\n"
    "    for (int k = 1; k <= 9; ++k) {\n"
    "        float w = weights[k - 1] * WT_NORMALIZE;\n"
    "        sum += texture(srcSampler, position + float(k) * step) * w;\n"
    "        sum += texture(srcSampler, position - float(k) * step) * w;\n"
    "    }\n"
    "    return sum * glow;\n"
    "}\n"
    "void main() {\n"
    "    if (stage == 0) {\n"
    "        FragColor = fpGaussianPass(tc, vec2(dir.x / blur, dir.y / blur)) * blend;\n"
    "    } else if (stage == 1) {\n"
    "        FragColor = fpGaussianPass(tc, vec2(dir.y / blur, dir.x / blur * aspect)) * blend;\n"
    "    } else {\n"
    "        FragColor = texture(tempSampler, tc) * blend + texture(srcSampler, tc);\n"
    "    }\n"
    "}\n";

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
