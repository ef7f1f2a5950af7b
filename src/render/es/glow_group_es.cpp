// Glow on OpenGL ES 3.0: the desktop's two blur passes and combine, without fixed-function
// texturing (ES samples whatever a program's samplers name).
#include "render/es/gles_functions.h"
#include "render/gl_functions.h"
#include "render/glow_group.h"
#include "render/unit_quad.h"

// Blurs the group's picture in two passes and lays the result over the scene with the sharp image.
// Texture 0 is blurred into texture 1, texture 1 into texture 2, and the combine reads 2 and 0, so
// the target needs at least three textures. Each pass reads what the one before wrote, so their
// order is fixed.
GlowGroup::GlowGroup(RenderTarget* renderTarget, float windowEnd)
    : OffscreenGroup(renderTarget, windowEnd),
      blur(static_cast<float>(renderTarget->width)),
      aspect(static_cast<float>(renderTarget->width) / static_cast<float>(renderTarget->height)) {}

void GlowGroup::composite() {
    gles.glEnable(GL_BLEND);
    gles.glDisable(GL_DEPTH_TEST);
    // Source colour is added unscaled, as for premultiplied alpha: a pixel of alpha 0.25 keeps
    // 0.75 of what lies beneath.
    gles.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gles.glUseProgram(shader.program);
    gles.glUniform2f(shader.dirLocation, dir[0], dir[1]);
    gles.glUniform1f(shader.blendLocation, blend);
    gles.glUniform1f(shader.blurLocation, blur);
    gles.glUniform1f(shader.glowLocation, glow);
    gles.glUniform1f(shader.aspectLocation, aspect);
    gles.glUniform1i(shader.srcSamplerLocation, 0);
    gles.glUniform1i(shader.tempSamplerLocation, 1);
    gles.glActiveTexture(GL_TEXTURE0);

    target->bind(1);
    gles.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gles.glBindTexture(GL_TEXTURE_2D, target->textures[0]);
    gles.glUniform1i(shader.stageLocation, kGlowStageHorizontal);
    drawUnitQuad(1.0f);

    // The target is already bound, so this only swaps the attachment, which frees texture 1 for
    // sampling; the framebuffer saved by the first bind is kept.
    target->bind(2);
    gles.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gles.glBindTexture(GL_TEXTURE_2D, target->textures[1]);
    gles.glUniform1i(shader.stageLocation, kGlowStageVertical);
    drawUnitQuad(1.0f);

    gles.glUniform1i(shader.stageLocation, kGlowStageCombine);
    target->unbind();

    // The combine samples the blur on unit 0 and the sharp image on unit 1.
    gles.glBindTexture(GL_TEXTURE_2D, target->textures[2]);
    gles.glActiveTexture(GL_TEXTURE1);
    gles.glBindTexture(GL_TEXTURE_2D, target->textures[0]);
    drawUnitQuad(1.0f);

    gles.glUseProgram(0);
    gles.glBindTexture(GL_TEXTURE_2D, 0);
    // Unit 0 is made active again for code that binds textures without choosing a unit.
    gles.glActiveTexture(GL_TEXTURE0);
    gles.glBindTexture(GL_TEXTURE_2D, 0);

    gles.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    checkGlError();
}
