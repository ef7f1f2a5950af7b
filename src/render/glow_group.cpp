// Glow post-processing: two blur passes into the target and the combine onto the screen.
#include "render/glow_group.h"

#include "render/gl_functions.h"
#include "render/unit_quad.h"

// Reads the target's size in the initialiser list, so the target must already have its dimensions.
// A blur equal to the width makes one step one pixel.
GlowGroup::GlowGroup(RenderTarget* renderTarget, float windowEnd)
    : OffscreenGroup(renderTarget, windowEnd),
      blur(static_cast<float>(renderTarget->width)),
      aspect(static_cast<float>(renderTarget->width) / static_cast<float>(renderTarget->height)) {}

void GlowGroup::composite() {
    gl.glEnable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    // Source colour is added at full strength while the background fades by source alpha, so glow
    // with little alpha still brightens what lies behind it.
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    beginUnitQuads();
    gl.glUseProgram(shader.program);
    gl.glUniform2f(shader.dirLocation, dir[0], dir[1]);
    gl.glUniform1f(shader.blendLocation, blend);
    gl.glUniform1f(shader.blurLocation, blur);
    gl.glUniform1f(shader.glowLocation, glow);
    gl.glUniform1f(shader.aspectLocation, aspect);
    gl.glUniform1i(shader.srcSamplerLocation, 0);
    gl.glUniform1i(shader.tempSamplerLocation, 1);
    gl.glActiveTexture(GL_TEXTURE0);

    target->bind(1);
    // Blending stays on during the blur passes, so without this clear the texture's earlier
    // contents would show through wherever alpha is below 1.
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glBindTexture(GL_TEXTURE_2D, target->textures[0]);
    gl.glUniform1i(shader.stageLocation, kGlowStageHorizontal);
    drawUnitQuad(1.0f);

    // Reads texture 1 and writes texture 2, since sampling the texture being drawn into is
    // undefined in GL.
    target->bind(2);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glBindTexture(GL_TEXTURE_2D, target->textures[1]);
    gl.glUniform1i(shader.stageLocation, kGlowStageVertical);
    drawUnitQuad(1.0f);

    gl.glUniform1i(shader.stageLocation, kGlowStageCombine);
    target->unbind();

    // The combine samples the blur on unit 0 and the sharp image on unit 1.
    gl.glBindTexture(GL_TEXTURE_2D, target->textures[2]);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, target->textures[0]);
    drawUnitQuad(1.0f);

    gl.glUseProgram(0);
    // Unit 1 is still active here, so it is emptied before switching back to unit 0.
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    endUnitQuads();  // on unit 0 again, where the quads' texturing was turned on

    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    checkGlError();
}
