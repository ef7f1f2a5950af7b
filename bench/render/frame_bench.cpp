// One show frame on the software renderer: a busy program item rebuilt, uploaded and drawn,
// with and without the glow pass, at the two common window sizes. Each iteration ends with
// glFinish, so the time is the whole frame, not just the command submission.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/headless/headless_context.h"
#include "render/gl_functions.h"
#include "render/glow_group.h"
#include "render/line_renderer.h"
#include "render/render_target.h"
#include "turtle/line_builder.h"

namespace {

// A program item's frame as the show runs it: reset, rebuild, draw.
struct BusyItem final : Node {
    LineRenderer renderer;
    LineBuilder builder;
    explicit BusyItem(float aspect) : renderer(aspect) {}

    // 40 closed-ish rosette strips of 190 points each: 7,680 vertices, about a busy entry.
    void build(float time) {
        LineBuilder& b = builder;
        b.reset();
        b.thickness = 0.004f;
        for (int strip = 0; strip < 40; ++strip) {
            const float radius = 0.2f + 0.018f * static_cast<float>(strip);
            b.setColorHsv(static_cast<float>(strip) / 40.0f, 0.8f, 1.0f, 0.9f);
            for (int i = 0; i < 190; ++i) {
                const float angle = static_cast<float>(i) * 0.034f + time + static_cast<float>(strip);
                const float wobble = 1.0f + 0.15f * std::sin(angle * 7.0f);
                const Vec3 p{radius * wobble * std::cos(angle), radius * wobble * std::sin(angle), 0.0f};
                if (i == 0)
                    b.moveTo(p);
                else
                    b.lineTo(p);
            }
        }
        b.finish();
        renderer.lineProgress[1] = b.maxProgress * 0.8f;
    }

    void update(float time) override {
        build(time);
        renderer.upload(builder.vertices, builder.indices);
        renderer.draw(nullptr, true, false);
    }
    void init() override {}
};

HeadlessContext& context() {
    static HeadlessContext headless{};
    static const bool ready = [] {
        const char* error = nullptr;
        if (!headlessContextCreate(64, 64, &headless, &error)) {
            std::fprintf(stderr, "render_frame_bench: %s\n", error);
            std::exit(1);
        }
        const char* missing = nullptr;
        if (!GlFunctions::load(&missing)) {
            std::fprintf(stderr, "render_frame_bench: GL entry point %s missing\n", missing);
            std::exit(1);
        }
        return true;
    }();
    (void)ready;
    return headless;
}

void BM_Frame(benchmark::State& state) {
    context();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool glowing = state.range(2) != 0;

    // The window's back buffer at the benchmark's size.
    RenderTarget window;
    window.width = width;
    window.height = height;
    window.textureCount = 1;
    window.create();

    RenderTarget glowTarget;
    glowTarget.width = width;
    glowTarget.height = height;
    glowTarget.textureCount = 3;
    glowTarget.create();

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    BusyItem item(aspect);
    GlowGroup glow(&glowTarget, 154.0f);
    glow.startTime = 16.0f;
    glow.blend = 0.825f;
    glow.glow = 1.5f;
    glow.blur = static_cast<float>(height);
    addChild(&glow, &item);
    Node* root = glowing ? static_cast<Node*>(&glow) : static_cast<Node*>(&item);

    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float time = 20.0f;
    auto frame = [&] {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, window.framebuffer);
        gl.glDrawBuffer(GL_COLOR_ATTACHMENT0);
        gl.glViewport(0, 0, width, height);
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        root->update(time);
        gl.glFinish();
        time += 1.0f / 60.0f;
    };
    // The software renderer compiles its shader variants at their first use.
    for (int warmUp = 0; warmUp < 3; ++warmUp) frame();
    for (auto _ : state) frame();
    state.SetLabel(reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER)));
    state.counters["vertices"] = static_cast<double>(item.builder.vertices.count);
    if (gl.glGetError() != GL_NO_ERROR) state.SkipWithError("GL error during the frames");
}

BENCHMARK(BM_Frame)
    ->ArgNames({"width", "height", "glow"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
