// The glow passes' fragment shader after its version line, one text for the desktop program
// and the OpenGL ES one. Stage 0 blurs along x, stage 1 along y (steps scaled by the aspect so
// that both passes step the same number of pixels), any other stage adds the sharp image to the
// blur.
#pragma once

// The version line a fragment text of the profile starts with.
#if defined(VEXLIT_GL_ES)
#define VEXLIT_GLSL_FRAGMENT_HEAD "#version 300 es\nprecision highp float;\n"
#else
#define VEXLIT_GLSL_FRAGMENT_HEAD "#version 460 core\n"
#endif

// Each pass takes 19 samples, the centre and nine on either side. The weights add up to 1 + 2 *
// 4.53 = 10.06, and WT_NORMALIZE repeats them as literals, so both lists must change together.
// With dir (1, 0) and blur equal to the width, a 1920x1080 target steps by 1/1920 along x and by
// 1.7778/1920 = 1/1080 along y; a smaller blur spreads the samples wider. With glow 1.5 and blend
// 0.5 a flat area keeps 0.75 per pass, 0.5625 after two, and the combine adds half the sharp
// image: 1.0625. Conversions stay explicit because GLSL ES has no implicit int-to-float.
#define VEXLIT_GLOW_FRAGMENT_BODY                                                                              \
    "uniform int stage;\n"                                                                                     \
    "uniform float blend;\n"                                                                                   \
    "uniform float glow;\n"                                                                                    \
    "uniform float blur;\n"                                                                                    \
    "uniform vec2 dir;\n"                                                                                      \
    "uniform float aspect;\n"                                                                                  \
    "uniform sampler2D srcSampler;\n"                                                                          \
    "uniform sampler2D tempSampler;\n"                                                                         \
    "in vec2 tc;\n"                                                                                            \
    "out vec4 FragColor;\n"                                                                                    \
    "const float WT_NORMALIZE = 1.0 / (1.0 + 2.0 * (0.93 + 0.8 + 0.7 + 0.6 + 0.5 + 0.4 + 0.3 + 0.2 + 0.1));\n" \
    "const float weights[9] = float[9](0.93, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1);\n"                       \
    "vec4 fpGaussianPass(vec2 position, vec2 step) {\n"                                                        \
    "    vec4 sum = texture(srcSampler, position) * WT_NORMALIZE;\n"                                           \
    "    for (int k = 1; k <= 9; ++k) {\n"                                                                     \
    "        float w = weights[k - 1] * WT_NORMALIZE;\n"                                                       \
    "        sum += texture(srcSampler, position + float(k) * step) * w;\n"                                    \
    "        sum += texture(srcSampler, position - float(k) * step) * w;\n"                                    \
    "    }\n"                                                                                                  \
    "    return sum * glow;\n"                                                                                 \
    "}\n"                                                                                                      \
    "void main() {\n"                                                                                          \
    "    if (stage == 0) {\n"                                                                                  \
    "        FragColor = fpGaussianPass(tc, vec2(dir.x / blur, dir.y / blur)) * blend;\n"                      \
    "    } else if (stage == 1) {\n"                                                                           \
    "        FragColor = fpGaussianPass(tc, vec2(dir.y / blur, dir.x / blur * aspect)) * blend;\n"             \
    "    } else {\n"                                                                                           \
    "        FragColor = texture(tempSampler, tc) * blend + texture(srcSampler, tc);\n"                        \
    "    }\n"                                                                                                  \
    "}\n"
