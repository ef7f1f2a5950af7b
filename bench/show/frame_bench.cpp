// Cost of show frames: the CPU work of the busiest frames (every active item's program run,
// line building and upload), and a whole frame on the software renderer at the --size asked.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "capture/show_capture.h"
#include "platform/headless/headless_context.h"
#include "render/glow_group.h"
#include "show/program_item.h"

namespace {

// Every program item of the tree, root rows and glow rows alike.
std::vector<ProgramItem*> itemsOf(const ShowPlayer& player) {
    std::vector<ProgramItem*> items;
    for (Node* child : player.root->children)
        if (child != static_cast<Node*>(player.glow)) items.push_back(static_cast<ProgramItem*>(child));
    if (player.glow != nullptr)
        for (Node* child : player.glow->children) items.push_back(static_cast<ProgramItem*>(child));
    return items;
}

// What an item's update does on the CPU before drawing: reset, run, finish, and the upload.
// Returns the vertices the program runs built.
uint64_t runItems(const std::vector<ProgramItem*>& items, float t, bool upload) {
    uint64_t vertices = 0;
    for (ProgramItem* item : items) {
        if (!item->activeAt(t)) continue;
        item->buildFrame(t);
        vertices += item->builder.vertices.count;
        if (upload) item->uploadFrame();
    }
    return vertices;
}

uint32_t gWidth = 1280;
uint32_t gHeight = 720;

struct Shows {
    ShowCapture capture;
    std::vector<ProgramItem*> items;
    std::vector<float> busiest;  // the five frame times that build the most vertices
};

Shows& shows() {
    static Shows* shared = [] {
        auto* s = new Shows();
        std::string error;
        if (!s->capture.open(gWidth, gHeight, {}, &error)) {
            std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
            std::exit(1);
        }
        s->items = itemsOf(s->capture.player());
        // Survey the whole show at 60 fps and keep the frames that build the most vertices: a
        // count, unlike one timed pass, picks the same frames on every run. Equal counts keep
        // show order.
        std::vector<std::pair<uint64_t, float>> work;
        for (int frame = 0; frame <= 154 * 60; ++frame) {
            const float t = static_cast<float>(frame / 60.0);
            work.emplace_back(runItems(s->items, t, false), t);
        }
        std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < 5; ++i) s->busiest.push_back(work[i].second);
        return s;
    }();
    return *shared;
}

void BM_BusiestFrameCpu(benchmark::State& state) {
    Shows& s = shows();
    const float t = s.busiest[static_cast<size_t>(state.range(0))];
    for (auto _ : state) runItems(s.items, t, true);
    state.SetLabel("t=" + std::to_string(t) + " s");
}
BENCHMARK(BM_BusiestFrameCpu)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The same CPU work in the middle of each section, where different rows stack up: the count
// of vertices alone would not pick the eight starbursts and the rosettes at 88 s.
constexpr float kSectionTimes[] = {40.5f, 56.5f, 88.5f, 112.5f, 140.5f, 150.5f};

void BM_SectionFrameCpu(benchmark::State& state) {
    Shows& s = shows();
    const float t = kSectionTimes[state.range(0)];
    for (auto _ : state) runItems(s.items, t, true);
    state.SetLabel("t=" + std::to_string(t) + " s");
}
BENCHMARK(BM_SectionFrameCpu)->DenseRange(0, std::size(kSectionTimes) - 1)->Unit(benchmark::kMicrosecond);

// A whole frame on the software renderer at the chosen size, read back as capture does.
void BM_WholeFrame(benchmark::State& state) {
    Shows& s = shows();
    const float t = s.busiest[0];
    std::vector<uint8_t> pixels;
    for (auto _ : state) s.capture.rawFrameAt(t, &pixels);
    state.SetLabel(std::to_string(gWidth) + "x" + std::to_string(gHeight) + " at t=" + std::to_string(t) + " s");
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// frame_bench [--size WxH] [benchmark options]; the default size is 1280x720.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%ux%u", &gWidth, &gHeight) != 2 || gWidth == 0 || gHeight == 0) {
                std::fprintf(stderr, "frame_bench: --size wants WIDTHxHEIGHT\n");
                return 1;
            }
            continue;
        }
        rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
