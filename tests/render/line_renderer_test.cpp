// The line renderer on pixels: placement, the progress window's cuts, mitres and folds, the
// strip-end turtle marker, restarts between strips, the background and what an upload keeps.
#include "render/line_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "headless_gl.h"
#include "turtle/line_builder.h"

namespace {

using LineRendererTest = HeadlessGl;

constexpr float kPixel = 2.0f / HeadlessGl::kSize;  // one pixel in scene units

// A renderer and the builder whose frames it draws, as a program item holds them.
struct Item {
    LineRenderer renderer;
    LineBuilder builder;
    explicit Item(float aspect) : renderer(aspect) {}
};

std::vector<Rgba8> drawUploadedOnBlack(Item& item) {
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    const LineBuilder& b = item.builder;
    item.renderer.draw(b.backgroundSet ? &b.background : nullptr, b.headMark, b.tailMark);
    return HeadlessGl::readPixels();
}

// Ends the open strip, uploads and draws the builder's frame.
std::vector<Rgba8> drawOnBlack(Item& item) {
    item.builder.finish();
    item.renderer.upload(item.builder.vertices, item.builder.indices);
    return drawUploadedOnBlack(item);
}

bool litAt(const std::vector<Rgba8>& pixels, float x, float y) {
    return HeadlessGl::at(pixels, HeadlessGl::pixelOf(x), HeadlessGl::pixelOf(y)).r > 127;
}

// Lit pixels whose centres lie in the scene rectangle [x0, x1] × [y0, y1].
int litIn(const std::vector<Rgba8>& pixels, float x0, float x1, float y0, float y1) {
    int count = 0;
    for (int y = 0; y < HeadlessGl::kSize; ++y)
        for (int x = 0; x < HeadlessGl::kSize; ++x) {
            const float sx = HeadlessGl::sceneOf(x), sy = HeadlessGl::sceneOf(y);
            if (sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1 && HeadlessGl::at(pixels, x, y).r > 127) ++count;
        }
    return count;
}

// Along the row through y, pixels inside [from, to] are lit and pixels outside it are dark,
// a pixel of slack at each end; from > to expects the whole row dark.
void expectLitSpan(const std::vector<Rgba8>& pixels, float y, float from, float to, const char* what) {
    const int row = HeadlessGl::pixelOf(y);
    for (int x = 0; x < HeadlessGl::kSize; ++x) {
        const float sx = HeadlessGl::sceneOf(x);
        const bool lit = HeadlessGl::at(pixels, x, row).r > 127;
        if (from <= to && sx > from + kPixel && sx < to - kPixel) {
            EXPECT_TRUE(lit) << what << ": dark at x " << sx;
        } else if (from > to || sx < from - kPixel || sx > to + kPixel) {
            EXPECT_FALSE(lit) << what << ": lit at x " << sx;
        }
    }
}

// One horizontal segment from (-0.5, y) to (0.5, y), progress 0 to 1.
void segment(LineBuilder& builder, float thickness, float y = 0.0f) {
    builder.thickness = thickness;
    builder.moveTo({-0.5f, y, 0.0f});
    builder.lineTo({0.5f, y, 0.0f});
}

TEST_F(LineRendererTest, PlacementFollowsAspectAndSceneTransform) {
    struct PlacementCase {
        const char* what;
        float aspect;
        float transform[4];
        float y, from, to;
    };
    const PlacementCase kCases[] = {
        {"identity", 1.0f, {1, 1, 0, 0}, 0.0f, -0.5f, 0.5f},
        {"aspect 2 halves x", 2.0f, {1, 1, 0, 0}, 0.0f, -0.25f, 0.25f},
        {"scale and offset x", 1.0f, {0.5f, 1, 0.25f, 0}, 0.0f, 0.0f, 0.5f},
        {"offset y", 1.0f, {1, 1, 0, 0.5f}, 0.5f, -0.5f, 0.5f},
    };
    for (const PlacementCase& c : kCases) {
        Item item(c.aspect);
        LineRenderer& renderer = item.renderer;
        EXPECT_NE(renderer.linkStatus, 0);
        for (int i = 0; i < 4; ++i) renderer.sceneTransform[i] = c.transform[i];
        item.builder.color = {1.0f, 0.5f, 0.25f, 1.0f};
        segment(item.builder, 0.04f);
        const std::vector<Rgba8> pixels = drawOnBlack(item);
        expectLitSpan(pixels, c.y, c.from, c.to, c.what);
        const Rgba8 middle = at(pixels, pixelOf((c.from + c.to) / 2), pixelOf(c.y));
        EXPECT_EQ(middle.r, 255) << c.what;
        EXPECT_NEAR(middle.g, 128, 1) << c.what;
        EXPECT_NEAR(middle.b, 64, 1) << c.what;
        EXPECT_FALSE(litAt(pixels, 0.0f, c.y + 0.1f)) << c.what;  // twice the thickness wide
        EXPECT_TRUE(litAt(pixels, 0.0f, c.y + 0.03f)) << c.what;
    }
}

TEST_F(LineRendererTest, ProgressWindowCutsTheSegment) {
    struct WindowCase {
        const char* what;
        float tail, head;
        float from, to;  // lit span; from > to for none
    };
    constexpr WindowCase kCases[] = {
        {"whole", 0.0f, 1.0f, -0.5f, 0.5f},
        {"head cut", 0.0f, 0.5f, -0.5f, 0.0f},
        {"tail cut", 0.25f, 1.0f, -0.25f, 0.5f},
        // The head is placed from the already cut start: 0 + (0.5 - 0) × 0.75.
        {"tail and head cut", 0.5f, 0.75f, 0.0f, 0.375f},
        {"head before the segment", -1.0f, -0.25f, 1.0f, 0.0f},
        {"tail after the segment", 1.25f, 2.0f, 1.0f, 0.0f},
    };
    for (const WindowCase& c : kCases) {
        Item item(1.0f);
        LineRenderer& renderer = item.renderer;
        segment(item.builder, 0.04f);
        renderer.lineProgress[0] = c.tail;
        renderer.lineProgress[1] = c.head;
        expectLitSpan(drawOnBlack(item), 0.0f, c.from, c.to, c.what);
    }
}

TEST_F(LineRendererTest, HeadAtASegmentEndKeepsItWholeWithItsMitre) {
    // An L: (-0.5, 0) to (0, 0) at progress 0.5, then up to (0, 0.5). The first segment's
    // end mitre fills the outer corner, beyond x = 0 below the line.
    struct HeadCase {
        float head;
        bool whole;
    };
    constexpr HeadCase kCases[] = {{0.5f, true}, {0.49f, false}};
    for (const HeadCase& c : kCases) {
        Item item(1.0f);
        LineRenderer& renderer = item.renderer;
        LineBuilder& builder = item.builder;
        builder.thickness = 0.04f;
        builder.moveTo({-0.5f, 0.0f, 0.0f});
        builder.lineTo({0.0f, 0.0f, 0.0f});
        builder.lineTo({0.0f, 0.5f, 0.0f});
        renderer.lineProgress[1] = c.head;
        const std::vector<Rgba8> pixels = drawOnBlack(item);
        EXPECT_TRUE(litAt(pixels, -0.25f, 0.0f)) << c.head;
        EXPECT_EQ(litAt(pixels, 0.005f, -0.03f), c.whole) << c.head;
    }
}

TEST_F(LineRendererTest, FoldsFallBackToThePlainNormal) {
    // Out along x to (0.2, 0) and back towards (-0.6, y). A mitre at a sharp turn reaches far
    // past the turning point; below a direction dot product of -0.99 the ribbon ends square.
    struct FoldCase {
        const char* what;
        float backY;
        bool spike;
    };
    constexpr FoldCase kCases[] = {
        {"straight back, dot -1", 0.0f, false},
        {"dot -0.995", -0.08f, false},
        {"dot -0.98, a mitre", -0.1625f, true},
    };
    for (const FoldCase& c : kCases) {
        Item item(1.0f);
        LineBuilder& builder = item.builder;
        builder.thickness = 0.04f;
        builder.moveTo({-0.6f, 0.0f, 0.0f});
        builder.lineTo({0.2f, 0.0f, 0.0f});
        builder.lineTo({-0.6f, c.backY, 0.0f});
        const std::vector<Rgba8> pixels = drawOnBlack(item);
        EXPECT_TRUE(litAt(pixels, 0.0f, 0.0f)) << c.what;
        EXPECT_EQ(litIn(pixels, 0.26f, 0.7f, -0.1f, 0.1f) > 0, c.spike) << c.what;
    }
}

TEST_F(LineRendererTest, HeadMarkerShowsWhereAStripEndsByAMove) {
    enum class Ending { Move, PenUp, LeftOpen };
    struct MarkerCase {
        const char* what;
        Ending ending;
        bool headMark;
        bool marker;
    };
    constexpr MarkerCase kCases[] = {
        {"ended by a move (marker 2)", Ending::Move, true, true},
        {"ended by lifting the pen (marker 1)", Ending::PenUp, true, false},
        {"left open, ended at draw (marker 2)", Ending::LeftOpen, true, true},
        {"head mark off", Ending::Move, false, false},
    };
    for (const MarkerCase& c : kCases) {
        Item item(1.0f);
        LineBuilder& builder = item.builder;
        segment(builder, 0.02f);  // marker: 0.2 long, 0.13 wide, beyond x = 0.5
        if (c.ending == Ending::Move) builder.moveTo({0.0f, -0.8f, 0.0f});
        if (c.ending == Ending::PenUp) builder.penUp();
        builder.headMark = c.headMark;
        const std::vector<Rgba8> pixels = drawOnBlack(item);
        EXPECT_TRUE(litAt(pixels, 0.0f, 0.0f)) << c.what;
        EXPECT_EQ(litIn(pixels, 0.5f + 2 * kPixel, 0.72f, -0.08f, 0.08f) > 0, c.marker) << c.what;
    }
}

TEST_F(LineRendererTest, CutEndsCarryTheirMarkers) {
    // The segment of 0.02 thickness cut to [0, 0.5] by the tail or to [-0.5, 0] by the head;
    // a marker (0.2 long, 0.13 wide, along the segment) sits on the cut end, in the region
    // the ribbon itself leaves dark.
    struct CutCase {
        const char* what;
        float tail, head;
        bool tailMark, headMark;
        float x0, x1, y0, y1;
        bool marker;
    };
    constexpr CutCase kCases[] = {
        {"head cut, head mark", 0.0f, 0.5f, false, true, 0.02f, 0.2f, -0.05f, 0.05f, true},
        {"head cut, no mark", 0.0f, 0.5f, true, false, 0.02f, 0.2f, -0.05f, 0.05f, false},
        {"tail cut, tail mark", 0.5f, 1.0f, true, false, 0.005f, 0.05f, 0.03f, 0.05f, true},
        {"tail cut, no mark", 0.5f, 1.0f, false, true, 0.005f, 0.05f, 0.03f, 0.05f, false},
    };
    for (const CutCase& c : kCases) {
        Item item(1.0f);
        LineRenderer& renderer = item.renderer;
        segment(item.builder, 0.02f);
        item.builder.penUp();  // no strip-end marker
        item.builder.tailMark = c.tailMark;
        item.builder.headMark = c.headMark;
        renderer.lineProgress[0] = c.tail;
        renderer.lineProgress[1] = c.head;
        EXPECT_EQ(litIn(drawOnBlack(item), c.x0, c.x1, c.y0, c.y1) > 0, c.marker) << c.what;
    }
}

TEST_F(LineRendererTest, MarkerOnAZeroLengthCutPointsAlongTheSegment) {
    // An L of 0.05 thickness: right from (-0.8, 0) to (0, 0) at progress 0.8, then up to
    // (0, 0.8). A head exactly at the second segment's start, or a tail exactly at the first
    // one's end, cuts that segment to nothing; its marker (0.5 long, 0.325 wide) still sits at
    // the corner, pointing the way the uncut segment runs: up for the head, right for the tail.
    struct ZeroCutCase {
        const char* what;
        float tail, head;
        bool tailMark, headMark;
        bool up;  // the marker points up; otherwise right
    };
    constexpr ZeroCutCase kCases[] = {
        {"head at the second segment's start", 0.0f, 0.8f, false, true, true},
        {"tail at the first segment's end", 0.8f, 1.6f, true, false, false},
    };
    for (const ZeroCutCase& c : kCases) {
        Item item(1.0f);
        LineRenderer& renderer = item.renderer;
        LineBuilder& builder = item.builder;
        builder.thickness = 0.05f;
        builder.moveTo({-0.8f, 0.0f, 0.0f});
        builder.lineTo({0.0f, 0.0f, 0.0f});
        builder.lineTo({0.0f, 0.8f, 0.0f});
        builder.penUp();  // no strip-end marker
        builder.tailMark = c.tailMark;
        builder.headMark = c.headMark;
        renderer.lineProgress[0] = c.tail;
        renderer.lineProgress[1] = c.head;
        const std::vector<Rgba8> pixels = drawOnBlack(item);
        // Inside the band across each marker, beside the L's arms, where no ribbon reaches.
        const int up = litIn(pixels, 0.06f, 0.085f, 0.17f, 0.23f);
        const int right = litIn(pixels, 0.17f, 0.23f, -0.085f, -0.06f);
        EXPECT_EQ(up > 0, c.up) << c.what;
        EXPECT_EQ(right > 0, !c.up) << c.what;
    }
}

TEST_F(LineRendererTest, StripsShareOneDrawAndStaySeparate) {
    Item item(1.0f);
    LineRenderer& renderer = item.renderer;
    LineBuilder& builder = item.builder;
    builder.thickness = 0.04f;
    builder.moveTo({-0.8f, 0.5f, 0.0f});
    builder.lineTo({-0.2f, 0.5f, 0.0f});
    builder.moveTo({0.2f, -0.5f, 0.0f});
    builder.lineTo({0.8f, -0.5f, 0.0f});
    builder.penUp();
    builder.moveTo({-0.8f, -0.5f, 0.0f});
    builder.lineTo({-0.6f, -0.5f, 0.0f});  // left open: ended at draw time
    renderer.lineProgress[1] = builder.maxProgress;
    const std::vector<Rgba8> pixels = drawOnBlack(item);
    EXPECT_TRUE(litAt(pixels, -0.5f, 0.5f));
    EXPECT_TRUE(litAt(pixels, 0.5f, -0.5f));
    EXPECT_TRUE(litAt(pixels, -0.7f, -0.5f));
    EXPECT_EQ(litIn(pixels, -0.15f, 0.15f, -0.45f, 0.45f), 0);  // nothing joins the strips
    EXPECT_EQ(litIn(pixels, -0.55f, 0.15f, -0.6f, -0.4f), 0);
}

TEST_F(LineRendererTest, BackgroundProgramIsBuiltOnceAndFollowsTheRequest) {
    // A program run reaches the builder only; the first draw with the request builds it.
    Item item(1.0f);
    LineRenderer& renderer = item.renderer;
    EXPECT_EQ(renderer.backgroundProgram, nullptr);
    item.builder.setBackground(0.0f, 1.0f, 0.0f, 1.0f);
    std::vector<Rgba8> pixels = drawOnBlack(item);
    const ShaderProgram* first = renderer.backgroundProgram;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->linkStatus, 0);
    EXPECT_EQ(at(pixels, 5, 5).g, 255);

    item.builder.setBackground(0.0f, 0.0f, 1.0f, 1.0f);
    pixels = drawOnBlack(item);
    EXPECT_EQ(renderer.backgroundProgram, first);
    for (const auto& [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}}) {
        const Rgba8 p = at(pixels, x, y);
        EXPECT_EQ(p.r, 0);
        EXPECT_EQ(p.b, 255);
    }

    item.builder.reset();  // a run without a background request draws none
    EXPECT_EQ(at(drawOnBlack(item), 5, 5).b, 0);
    EXPECT_EQ(renderer.backgroundProgram, first);
}

TEST_F(LineRendererTest, DrawsTheLastUploadUntilTheNext) {
    Item item(1.0f);
    segment(item.builder, 0.04f);
    EXPECT_TRUE(litAt(drawOnBlack(item), 0.0f, 0.0f));

    for (LineVertex& v : item.builder.vertices) v.position.y += 0.5f;
    std::vector<Rgba8> pixels = drawUploadedOnBlack(item);
    EXPECT_TRUE(litAt(pixels, 0.0f, 0.0f));  // still the uploaded copy
    EXPECT_FALSE(litAt(pixels, 0.0f, 0.5f));

    pixels = drawOnBlack(item);
    EXPECT_FALSE(litAt(pixels, 0.0f, 0.0f));
    EXPECT_TRUE(litAt(pixels, 0.0f, 0.5f));

    item.builder.reset();  // an empty upload draws nothing, whatever the buffers held before
    EXPECT_EQ(litIn(drawOnBlack(item), -1.0f, 1.0f, -1.0f, 1.0f), 0);
}

}  // namespace
