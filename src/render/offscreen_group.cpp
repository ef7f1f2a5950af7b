// Offscreen redirection of a group's drawing, and the plain composite.
#include "render/offscreen_group.h"

#include "render/gl_functions.h"
#include "render/unit_quad.h"

// Inside the window the children draw between bind and unbind; the clear follows bind, so it wipes
// the target's image and not the caller's.
void OffscreenGroup::update(float time) {
    if (time > endTime || time < startTime) {
        Group::update(time);
        return;
    }
    target->bind(attachment);
    gl.glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Group::update(time);
    target->unbind();
    lastTime = time;
    // Comes after unbind, because sampling a texture the bound framebuffer draws into is
    // undefined.
    composite();
}

void OffscreenGroup::composite() { drawTextureQuad(target->textures[attachment], 0.7f); }
