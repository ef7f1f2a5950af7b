// The offscreen group that gives everything drawn inside it a soft halo: its children's
// image is blurred along x, then y, and the blur is added, scaled, to the sharp image.
#pragma once

#include "render/glow_shader.h"
#include "render/offscreen_group.h"

struct GlowGroup : OffscreenGroup {
    float blur;                   // texture-space step divisor; the target width until the creator sets it
    float glow = 1.5f;            // gain inside each blur pass
    float blend = 0.5f;           // factor on each blur pass and on the sharp image in the combine
    float aspect;                 // target width / height
    float dir[2] = {1.0f, 0.0f};  // horizontal; the vertical pass swaps the components
    GlowShader shader;

    // Needs target->width and target->height; builds the glow program.
    GlowGroup(RenderTarget* renderTarget, float windowEnd);

    // Target texture 0 holds the children's image, 1 the horizontal pass, 2 the vertical
    // pass. Leaves source-alpha blending on, depth testing and texturing off, unit 0 selected
    // and no texture bound.
    void composite() override;
};
