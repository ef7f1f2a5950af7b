// What the two GL profiles do differently around a render target: the desktop keeps the
// viewport on the attribute stack and draws into any colour attachment; OpenGL ES 3.0 saves the
// viewport by hand and draws into attachment 0 only. The desktop's bodies are in gl_profile.cpp,
// the ES ones in es/gl_profile_es.cpp.
#pragma once

#include <cstdint>

#include "render/gl_types.h"

struct RenderTarget;

// The storage format of a target's depth buffer.
GLenum targetDepthFormat();
// The wrap mode of the target's texture `index`; blurs clamp so that they do not wrap across
// the picture's edges.
GLint targetTextureWrap(int32_t index);
// Attaches the target's textures to its framebuffer, which is bound, once they all exist.
void attachTargetTextures(const RenderTarget& target);
// Saves the viewport for restoreViewport.
void saveViewport();
void restoreViewport();
// The draw buffer now in use.
GLint currentDrawBuffer();
// Directs drawing into the target's texture `attachment`; the target's framebuffer is bound.
void selectDrawBuffer(const RenderTarget& target, int attachment);
// Draws into `buffer` again, as found before the target was bound.
void restoreDrawBuffer(GLenum buffer);
