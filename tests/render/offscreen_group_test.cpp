// Render targets and offscreen groups: the save-once binding, the inclusive time window and
// the plain composite into the lower-left of the viewport.
#include "render/offscreen_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "headless_gl.h"

namespace {

using RenderTargetTest = HeadlessGl;
using OffscreenGroupTest = HeadlessGl;

// The size and texture count go in before create(), which takes no arguments. Callers bind
// context.framebuffer again afterwards, since create() leaves framebuffer 0 bound.
void makeTarget(RenderTarget* target, int textures) {
    target->width = HeadlessGl::kSize;
    target->height = HeadlessGl::kSize;
    target->textureCount = textures;
    target->create();
}

// Four GLints in the order GL reports GL_VIEWPORT. viewport() hands GL the address of x and lets
// it write all four, so neither the order nor the types may change.
struct Viewport {
    GLint x, y, width, height;
    bool operator==(const Viewport&) const = default;
};

Viewport viewport() {
    Viewport v{};
    gl.glGetIntegerv(GL_VIEWPORT, &v.x);
    return v;
}

TEST_F(RenderTargetTest, BindingTwiceSavesOnceAndOneUnbindRestores) {
    RenderTarget target;
    makeTarget(&target, 3);
    EXPECT_TRUE(target.ready);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);  // create leaves framebuffer 0 bound

    gl.glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer);
    // Unlike both the fixture's viewport and the target's, so only a real restore can bring these
    // numbers back.
    const Viewport before{3, 5, 20, 30};
    gl.glViewport(before.x, before.y, before.width, before.height);

    target.bind(0);
    // If this second bind saved state again, it would save the target's own framebuffer, and the
    // single unbind would return there.
    target.bind(2);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target.framebuffer));
    EXPECT_EQ(integer(GL_DRAW_BUFFER), static_cast<GLint>(GL_COLOR_ATTACHMENT0 + 2));
    EXPECT_EQ(viewport(), (Viewport{0, 0, kSize, kSize}));
    EXPECT_EQ(currentFramebuffer, target.framebuffer);

    target.unbind();
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(context.framebuffer));
    EXPECT_EQ(integer(GL_DRAW_BUFFER), static_cast<GLint>(GL_COLOR_ATTACHMENT0));
    EXPECT_EQ(viewport(), before);
    // SetUp zeroes currentFramebuffer and the direct glBindFramebuffer call above does not touch
    // it, so this checks that unbind brings it back in line with GL.
    EXPECT_EQ(currentFramebuffer, context.framebuffer);
    EXPECT_EQ(gl.glGetError(), GL_NO_ERROR);  // one push, one pop
}

// Records, per update, the time and the framebuffer it found bound; fills what it draws into
// with a colour.
struct FramebufferProbe final : Node {
    std::vector<float> times;
    std::vector<GLint> framebuffers;
    void update(float time) override {
        times.push_back(time);
        framebuffers.push_back(HeadlessGl::integer(GL_FRAMEBUFFER_BINDING));
        gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        // glClear ignores the viewport, so the whole bound colour buffer turns red.
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    void init() override {}
};

// Counts composites instead of drawing them, which leaves only the decision to composite under
// test.
struct CountingGroup final : OffscreenGroup {
    int composites = 0;
    using OffscreenGroup::OffscreenGroup;
    void composite() override { ++composites; }
};

TEST_F(OffscreenGroupTest, WindowIncludesBothEnds) {
    RenderTarget target;
    makeTarget(&target, 3);
    struct WindowCase {
        float time;
        bool offscreen;
    };
    // The window is [2, 5]. The constructor's 5 is an end time, not a length: counted from start
    // 2, a length would still include 5.0001.
    constexpr WindowCase kCases[] = {
        {1.9999f, false}, {2.0f, true}, {3.0f, true}, {5.0f, true}, {5.0001f, false}, {-10.0f, false},
    };
    for (const WindowCase& c : kCases) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer);
        CountingGroup group(&target, 5.0f);
        group.startTime = 2.0f;
        FramebufferProbe first, second;
        addChild(&group, &first);
        addChild(&group, &second);
        group.update(c.time);

        const GLint expected = c.offscreen ? static_cast<GLint>(target.framebuffer) : context.framebuffer;
        // Outside the window the children still update once each, straight into the framebuffer
        // that was already bound.
        for (const FramebufferProbe* probe : {&first, &second}) {
            ASSERT_EQ(probe->times.size(), 1u) << c.time;
            EXPECT_EQ(probe->times[0], c.time);
            EXPECT_EQ(probe->framebuffers[0], expected) << c.time;
        }
        EXPECT_EQ(group.composites, c.offscreen ? 1 : 0) << c.time;
        // Each case has a fresh group, so 0 means lastTime was left alone.
        EXPECT_EQ(group.lastTime, c.offscreen ? c.time : 0.0f) << c.time;
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(context.framebuffer)) << c.time;
    }
}

TEST_F(OffscreenGroupTest, PlainCompositeShowsTheImageInTheLowerLeft) {
    RenderTarget target;
    makeTarget(&target, 3);
    OffscreenGroup group(&target, 10.0f);
    FramebufferProbe probe;
    addChild(&group, &probe);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer);
    group.update(1.0f);
    // The context outlives this test and SetUp does not reset texturing.
    gl.glDisable(GL_TEXTURE_2D);

    const std::vector<Rgba8> pixels = readPixels();
    // Steps of 7 sample 84 and then 91, so the partly covered pixel 89 is never tested.
    const int edge = static_cast<int>(0.7f * kSize);  // 89.6: pixels 0..88 lie wholly inside
    for (int y = 0; y < kSize; y += 7) {
        for (int x = 0; x < kSize; x += 7) {
            const bool inside = x < edge - 1 && y < edge - 1;
            const bool outside = x > edge || y > edge;
            if (inside) {
                EXPECT_EQ(at(pixels, x, y).r, 255) << x << "," << y;
            }
            if (outside) {
                // Red here would mean the probe had cleared the back buffer itself rather than the
                // target.
                EXPECT_EQ(at(pixels, x, y).r, 0) << x << "," << y;
            }
        }
    }
}

}  // namespace
