// The glow group on pixels: one lit pixel against a model of the two 19-tap passes (8-bit
// textures, clamped), the reach of the halo, and the GL state composite leaves behind.
#include "render/glow_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "headless_gl.h"
#include "render/unit_quad.h"

namespace {

using GlowGroupTest = HeadlessGl;

constexpr int kLit = HeadlessGl::kSize / 2;  // the lit pixel is (kLit, kLit)

// Draws one pixel of grey `level` at (kLit, kLit), opaque.
struct LitPixel final : Node {
    float level;
    explicit LitPixel(float value) : level(value) {}
    void update(float) override {
        pushUnitOrtho();
        gl.glColor4f(level, level, level, 1.0f);
        gl.glBegin(GL_POINTS);
        const float centre = (kLit + 0.5f) / HeadlessGl::kSize;
        gl.glVertex3f(centre, centre, 0.0f);
        gl.glEnd();
        popUnitOrtho();
    }
    void init() override {}
};

// The expected grey level of the whole picture: the horizontal pass into an 8-bit texture,
// the vertical pass into another, then sharp × blend + blur on black.
std::vector<int> modelGlow(float level, float glow, float blend) {
    constexpr int n = HeadlessGl::kSize;
    constexpr double kWeights[10] = {1.0, 0.93, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
    const double normalize = 1.0 / 10.06;
    auto store = [](double value) { return std::round(std::clamp(value, 0.0, 1.0) * 255.0) / 255.0; };
    std::vector<double> sharp(n * n, 0.0), horizontal(n * n, 0.0), vertical(n * n, 0.0);
    sharp[kLit * n + kLit] = store(level);
    auto pass = [&](const std::vector<double>& from, std::vector<double>& to, int dx, int dy) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                double sum = 0.0;
                for (int k = -9; k <= 9; ++k) {
                    const int sx = x + k * dx, sy = y + k * dy;
                    if (sx >= 0 && sx < n && sy >= 0 && sy < n) sum += from[sy * n + sx] * kWeights[std::abs(k)];
                }
                to[y * n + x] = store(sum * normalize * glow * blend);
            }
    };
    pass(sharp, horizontal, 1, 0);
    pass(horizontal, vertical, 0, 1);
    std::vector<int> out(n * n);
    for (int i = 0; i < n * n; ++i) out[i] = static_cast<int>(store(sharp[i] * blend + vertical[i]) * 255.0 + 0.5);
    return out;
}

std::vector<Rgba8> drawGlow(float level, float glow, float blend) {
    RenderTarget target;
    target.width = HeadlessGl::kSize;
    target.height = HeadlessGl::kSize;
    target.textureCount = 3;
    target.create();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, HeadlessGl::context.framebuffer);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);

    GlowGroup group(&target, 154.0f);
    group.startTime = 16.0f;
    group.glow = glow;
    group.blend = blend;
    group.blur = static_cast<float>(target.height);  // one pixel per step on a square target
    LitPixel pixel(level);
    addChild(&group, &pixel);
    group.update(20.0f);
    return HeadlessGl::readPixels();
}

TEST_F(GlowGroupTest, OneLitPixelMatchesTheTwoPassModel) {
    struct GlowCase {
        float level, glow, blend;
    };
    constexpr GlowCase kCases[] = {
        {1.0f, 1.5f, 0.825f},  // the show's values
        {0.6f, 1.5f, 0.825f},
        {1.0f, 3.0f, 0.5f},
        {0.8f, 8.0f, 1.0f},  // saturates near the centre
    };
    for (const GlowCase& c : kCases) {
        const std::vector<Rgba8> pixels = drawGlow(c.level, c.glow, c.blend);
        const std::vector<int> expected = modelGlow(c.level, c.glow, c.blend);
        int mismatches = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Rgba8 p = at(pixels, x, y);
                const int want = expected[y * kSize + x];
                if (std::abs(p.r - want) > 2 || p.g != p.r || p.b != p.r) {
                    if (++mismatches <= 5)
                        ADD_FAILURE() << "level " << c.level << " glow " << c.glow << " blend " << c.blend << " at "
                                      << x << "," << y << ": " << int(p.r) << " want " << want;
                }
            }
        EXPECT_EQ(mismatches, 0);
    }
    // The show's values keep the sharp pixel at 0.825 of its level, plus a faint blur.
    const std::vector<Rgba8> show = drawGlow(1.0f, 1.5f, 0.825f);
    EXPECT_NEAR(at(show, kLit, kLit).r, 255 * 0.825 + 4, 2);
}

TEST_F(GlowGroupTest, HaloReachesNineStepsEachWay) {
    // A strong glow, so that even the outermost taps survive two 8-bit passes.
    const std::vector<Rgba8> pixels = drawGlow(1.0f, 8.0f, 1.0f);
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inHalo = std::abs(x - kLit) <= 9 && std::abs(y - kLit) <= 9;
            if ((at(pixels, x, y).r > 0) != inHalo && ++wrong <= 5) ADD_FAILURE() << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GlowGroupTest, CompositeLeavesSourceAlphaBlendingAndNoTexturing) {
    const GLint before[4] = {2, 3, 100, 90};
    gl.glViewport(before[0], before[1], before[2], before[3]);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glActiveTexture(GL_TEXTURE1);
    drawGlow(1.0f, 1.5f, 0.825f);

    EXPECT_EQ(integer(GL_BLEND), 1);
    EXPECT_EQ(integer(GL_BLEND_SRC), static_cast<GLint>(GL_SRC_ALPHA));
    EXPECT_EQ(integer(GL_BLEND_DST), static_cast<GLint>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(integer(GL_DEPTH_TEST), 0);
    EXPECT_EQ(integer(GL_TEXTURE_2D), 0);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    gl.glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    gl.glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(integer(GL_MATRIX_MODE), static_cast<GLint>(GL_MODELVIEW));
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(context.framebuffer));
    EXPECT_EQ(integer(GL_DRAW_BUFFER), static_cast<GLint>(GL_COLOR_ATTACHMENT0));
    GLint after[4] = {};
    gl.glGetIntegerv(GL_VIEWPORT, after);
    EXPECT_TRUE(std::equal(after, after + 4, before));
}

}  // namespace
