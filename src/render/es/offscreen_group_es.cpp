// Offscreen redirection on OpenGL ES 3.0, and the plain composite through a textured program
// of its own (ES has no fixed-function texturing).
#include "render/es/unit_quad_es.h"
#include "render/gl_functions.h"
#include "render/offscreen_group.h"
#include "render/shader_program.h"
#include "render/unit_quad.h"

namespace {

// Draws a group into its target's texture while the time lies within its window, then puts that
// texture on the framebuffer that was bound before. Outside the window the group updates straight
// into the current framebuffer. All plain composites share one program.
constexpr char kCompositeFragmentShader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform sampler2D image;\n"
    "in vec2 tc;\n"
    "out vec4 frag_color;\n"
    "void main() { frag_color = texture(image, tc); }\n";

ShaderProgram* compositeProgram = nullptr;

}  // namespace

void OffscreenGroup::update(float time) {
    // Both ends count as inside: at exactly startTime or endTime the group is still redirected.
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
    composite();
}

void OffscreenGroup::composite() {
    // Built at the first composite, when a context is current, and then kept.
    if (compositeProgram == nullptr) {
        compositeProgram = new ShaderProgram;
        compositeProgram->build(kUnitQuadVertexShader, nullptr, kCompositeFragmentShader);
    }
    // The sampler is never set, so it keeps its default of unit 0.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, target->textures[attachment]);
    gl.glUseProgram(compositeProgram->program);
    drawUnitQuad(0.7f);
    gl.glUseProgram(0);
}
