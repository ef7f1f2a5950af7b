// The glow program: a 19-tap separable blur in two passes and the final combine.
#pragma once

#include "render/gl_types.h"
#include "render/shader_program.h"

// The program and its uniform locations; the values the passes use are the glow group's.
struct GlowShader : ShaderProgram {
    GLint glowLocation = -1;
    GLint blendLocation = -1;
    GLint blurLocation = -1;
    GLint stageLocation = -1;
    GLint dirLocation = -1;
    GLint aspectLocation = -1;
    GLint srcSamplerLocation = -1;
    GLint tempSamplerLocation = -1;

    // Builds the program. A failed build leaves uniform locations of -1, which setting ignores.
    GlowShader();

    void fetchUniformLocations() override;
};

// Pass stages of the "stage" uniform.
constexpr GLint kGlowStageHorizontal = 0;
constexpr GLint kGlowStageVertical = 1;
constexpr GLint kGlowStageCombine = 2;
