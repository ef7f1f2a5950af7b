// A scene group that, inside its time window, draws its children into a render target and
// then puts the result on the current framebuffer.
#pragma once

#include <cstdint>

#include "render/render_target.h"
#include "scene/group.h"

struct OffscreenGroup : Group {
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // red, green, blue, alpha
    RenderTarget* target;                            // not owned; made by the show player
    int32_t attachment = 0;                          // the colour attachment the children draw into
    float lastTime = 0.0f;                           // time of the last offscreen update
    float endTime;                                   // seconds; the window includes both ends
    float startTime = -10.0f;                        // seconds

    OffscreenGroup(RenderTarget* renderTarget, float windowEnd) : target(renderTarget), endTime(windowEnd) {}

    // Outside [startTime, endTime] the children draw straight into the current framebuffer;
    // inside it they draw into the attachment, which composite then puts on screen.
    void update(float time) override;
    // Shows the offscreen image in the lower-left 0.7 x 0.7 of the viewport. The texture stays
    // bound on unit 0; texturing is left off.
    virtual void composite();
};
