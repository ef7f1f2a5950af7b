// The glow program: a 19-tap separable blur in two passes and the final combine.
#pragma once

#include "render/gl_types.h"

struct GlowShader {
    GLuint program = 0;
    bool linked = false;  // both shaders compiled and the link succeeded; informational
    GLint glowLocation = -1;
    GLint blendLocation = -1;
    GLint blurLocation = -1;
    GLint stageLocation = -1;
    GLint dirLocation = -1;
    GLint aspectLocation = -1;
    GLint srcSamplerLocation = -1;
    GLint tempSamplerLocation = -1;
    float glow = 1.5f;      // gain inside each blur pass
    float blend = 0.5f;     // factor on each blur pass and on the sharp image
    float blur = 200.0f;    // divisor turning dir into a texture-space step
    float dir[2] = {1, 0};  // horizontal; the vertical pass swaps the components
    float aspect = 1.0f;    // target width / height

    // Compiles and links the program. A failed compile skips the rest and leaves the program
    // unlinked; its uniform locations then read -1 and setting them does nothing.
    GlowShader();
    GlowShader(const GlowShader&) = delete;
    GlowShader& operator=(const GlowShader&) = delete;
    ~GlowShader();
};

// Pass stages of the "stage" uniform.
constexpr GLint kGlowStageHorizontal = 0;
constexpr GLint kGlowStageVertical = 1;
constexpr GLint kGlowStageCombine = 2;
