// Test fixture for drawing tests: one software GL context per process, its stand-in back
// buffer reset to opaque black before each test, and pixel read-back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless_context.h"
#include "render/gl_functions.h"
#include "render/render_target.h"

struct Rgba8 {
    uint8_t r, g, b, a;
};

class HeadlessGl : public ::testing::Test {
  public:
    static constexpr int kSize = 128;  // square, so the aspect is 1 and a scene unit is 64 px

    // Lives until the process ends, as the show's context does; tearing it down would unload
    // the driver before the leak checker can attribute the driver's own allocations.
    static inline HeadlessContext context{};

    static void SetUpTestSuite() {
        static const char* failure = createOnce();
        ASSERT_EQ(failure, nullptr) << failure;
    }

    void SetUp() override {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer);
        gl.glDrawBuffer(GL_COLOR_ATTACHMENT0);
        gl.glViewport(0, 0, kSize, kSize);
        gl.glDisable(GL_DEPTH_TEST);
        // As the frame loop sets it for all drawing.
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        currentFramebuffer = 0;
        ::testing::internal::CaptureStderr();  // where the headless backend shows message boxes
    }

    // No GL error is pending, and none was reported along the way.
    void TearDown() override {
        EXPECT_EQ(::testing::internal::GetCapturedStderr().find("OpenGL Error!"), std::string::npos);
        EXPECT_EQ(gl.glGetError(), GL_NO_ERROR);
    }

    // The stand-in back buffer, bottom row first.
    static std::vector<Rgba8> readPixels() {
        std::vector<Rgba8> pixels(kSize * kSize);
        headlessReadPixels(context, reinterpret_cast<uint8_t*>(pixels.data()));
        gl.glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer);
        return pixels;
    }
    static Rgba8 at(const std::vector<Rgba8>& pixels, int x, int y) { return pixels[y * kSize + x]; }

    // Scene coordinate (-1 .. 1 across the viewport) of a pixel's centre, and back.
    static float sceneOf(int pixel) { return (static_cast<float>(pixel) + 0.5f) / (kSize / 2.0f) - 1.0f; }
    static int pixelOf(float scene) { return static_cast<int>((scene + 1.0f) * (kSize / 2.0f)); }

    static GLint integer(GLenum name) {
        GLint value = -1;
        gl.glGetIntegerv(name, &value);
        return value;
    }

  private:
    static const char* createOnce() {
        const char* error = nullptr;
        if (!headlessContextCreate(kSize, kSize, &context, &error)) return error;
        const char* missing = nullptr;
        if (!GlFunctions::load(&missing)) return missing;
        return nullptr;
    }
};
