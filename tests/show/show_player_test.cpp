// Show assembly on a real (software) GL context: which rows go under the glow group, the end
// of the show, and the tick that ends it.
#include "show/show_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_context.h"
#include "render/gl_functions.h"
#include "render/glow_group.h"
#include "show/program_item.h"
#include "tests/scene/fake_clock.h"

namespace {

struct ShowPlayerTest : ::testing::Test {
    // Lives until the process ends, as the show's context does.
    static inline HeadlessContext context{};
    static void SetUpTestSuite() {
        const char* error = nullptr;
        ASSERT_TRUE(headlessContextCreate(160, 90, &context, &error)) << error;
    }
    ShowSurface surface{160, 90, 160.0f / 90.0f, false};
    FakeClock clock;

    // The show's tree is never torn down; players stay reachable until the process ends.
    static ShowPlayer& newPlayer() {
        static auto* players = new std::vector<ShowPlayer*>();
        players->push_back(new ShowPlayer());
        return *players->back();
    }
};

TEST_F(ShowPlayerTest, BuiltInTableGathersFourteenGlowRowsDrawnLast) {
    ShowPlayer& player = newPlayer();
    const char* failure = nullptr;
    ASSERT_TRUE(player.buildShow(&surface, &failure, ShowTable, kShowEntryCount, &clock));
    EXPECT_EQ(player.endTime, 154.0f);
    ASSERT_NE(player.glow, nullptr);
    ASSERT_NE(player.target, nullptr);
    EXPECT_EQ(player.glow->startTime, 16.0f);
    EXPECT_EQ(player.glow->endTime, 154.0f);
    EXPECT_EQ(player.glow->blend, 0.825f);
    EXPECT_EQ(player.glow->glow, 1.5f);
    EXPECT_EQ(player.glow->blur, 90.0f);
    EXPECT_EQ(player.target->width, 160);
    EXPECT_EQ(player.target->height, 90);

    // Root: the 23 plain rows in table order, then the glow group; under it the 14 glow rows.
    ASSERT_EQ(player.root->children.count, 24u);
    EXPECT_EQ(player.root->children[23], player.glow);
    ASSERT_EQ(player.glow->children.count, 14u);
    uint32_t plain = 0, glowing = 0;
    for (uint32_t row = 0; row < kShowEntryCount; ++row) {
        Group* parent = ShowTable[row].glow ? static_cast<Group*>(player.glow) : player.root;
        const uint32_t index = ShowTable[row].glow ? glowing++ : plain++;
        const ProgramItem* item = static_cast<const ProgramItem*>(parent->children[index]);
        EXPECT_EQ(item->entry.start, ShowTable[row].start) << "row " << row;
        EXPECT_EQ(item->entry.program, ShowTable[row].program) << "row " << row;
    }
}

TEST_F(ShowPlayerTest, ATickAtTheEndTimeDoesNotEndTheShowTheNextDoes) {
    ShowPlayer& player = newPlayer();
    const char* failure = nullptr;
    ASSERT_TRUE(player.buildShow(&surface, &failure, ShowTable, kShowEntryCount, &clock));
    clock.advanceMicroseconds(154000000);
    player.tickShow();
    EXPECT_EQ(player.root->time, 154.0f);
    EXPECT_EQ(player.quit, 0);
    clock.advanceMicroseconds(1000);
    player.tickShow();
    EXPECT_EQ(player.quit, 1);
}

TEST_F(ShowPlayerTest, RestartPlaysTheSilentShowAgainFromTheStart) {
    ShowEntry rows[2] = {ShowTable[0], ShowTable[1]};
    ShowPlayer& player = newPlayer();
    const char* failure = nullptr;
    ASSERT_TRUE(player.buildShow(&surface, &failure, rows, 2, &clock));
    clock.advanceMicroseconds(16001000);
    player.tickShow();
    ASSERT_EQ(player.quit, 1);

    clock.advanceMicroseconds(250000);  // the frame that saw the end took its time
    player.restart();
    EXPECT_EQ(player.quit, 0);
    EXPECT_EQ(player.root->time, 0.0f);
    player.tickShow();
    EXPECT_EQ(player.root->time, 0.0f);
    clock.advanceMicroseconds(3000000);
    player.tickShow();
    EXPECT_EQ(player.root->time, 3.0f);
    EXPECT_EQ(player.quit, 0);
    clock.advanceMicroseconds(13001000);
    player.tickShow();
    EXPECT_EQ(player.quit, 1);
}

// The frame's envelope is the player's: whatever the last frame left, a tick and a frame at
// an exact time each start from opaque black with source-alpha blending on.
TEST_F(ShowPlayerTest, EveryFrameStartsOnOpaqueBlackWithBlendingOn) {
    ShowPlayer& player = newPlayer();
    const char* failure = nullptr;
    ASSERT_TRUE(player.buildShow(&surface, &failure, ShowTable, 0, &clock));
    gl.glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer);
    std::vector<uint8_t> rgba(size_t{160} * 90 * 4);
    std::vector<uint8_t> black(rgba.size(), 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    for (const bool exactTime : {false, true}) {
        gl.glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDisable(GL_BLEND);
        gl.glBlendFunc(GL_ONE, GL_ONE);
        EXPECT_EQ(exactTime ? player.drawShowAt(1.0f) : player.tickShow(), FrameResult::Drawn);
        headlessReadPixels(context, rgba.data());
        EXPECT_TRUE(rgba == black) << exactTime;
        GLint blend = 0, source = 0, destination = 0;
        gl.glGetIntegerv(GL_BLEND, &blend);
        gl.glGetIntegerv(GL_BLEND_SRC, &source);
        gl.glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(blend, 1) << exactTime;
        EXPECT_EQ(source, static_cast<GLint>(GL_SRC_ALPHA)) << exactTime;
        EXPECT_EQ(destination, static_cast<GLint>(GL_ONE_MINUS_SRC_ALPHA)) << exactTime;
    }
}

// A background program is built by the first frame that asks for one; when it does not build,
// that frame says so, and the frames before it did not.
TEST_F(ShowPlayerTest, AProgramThatFailsToBuildMidShowIsTheFramesResult) {
    ShowEntry rows[1] = {ShowTable[10]};  // a white flash from 16 s to 17 s
    ShowPlayer& player = newPlayer();
    const char* failure = nullptr;
    ASSERT_TRUE(player.buildShow(&surface, &failure, rows, 1, &clock));
    EXPECT_EQ(player.tickShow(), FrameResult::Drawn);
    // Shaders are now written for a GLSL version the context refuses, so the next build fails.
    const int glslVersion = gl.glslVersion;
    gl.glslVersion = 435;
    clock.advanceMicroseconds(16500000);
    EXPECT_EQ(player.tickShow(), FrameResult::ShaderFailed);
    gl.glslVersion = glslVersion;
    EXPECT_EQ(player.drawShowAt(16.5f), FrameResult::ShaderFailed);  // the show stays unable to draw
}

TEST_F(ShowPlayerTest, ATableWithoutGlowRowsBuildsNoTarget) {
    ShowEntry rows[2] = {ShowTable[0], ShowTable[1]};
    ShowPlayer& player = newPlayer();
    const char* failure = nullptr;
    ASSERT_TRUE(player.buildShow(&surface, &failure, rows, 2, &clock));
    EXPECT_EQ(player.glow, nullptr);
    EXPECT_EQ(player.target, nullptr);
    EXPECT_EQ(player.root->children.count, 2u);
    EXPECT_EQ(player.endTime, 16.0f);
}

// The glow frame drawn into the context's 160 x 90 back buffer at show time `t`.
std::vector<uint8_t> glowFrame(ShowPlayer& player, const HeadlessContext& context, float t) {
    gl.glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer);
    gl.glViewport(0, 0, 160, 90);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    player.root->update(t);
    std::vector<uint8_t> rgba(160 * 90 * 4);
    headlessReadPixels(context, rgba.data());
    return rgba;
}

TEST_F(ShowPlayerTest, AResizedShowDrawsItsGlowAsOneBuiltAtTheNewSize) {
    ShowEntry rows[1] = {};
    for (const ShowEntry& row : ShowTable)
        if (row.glow && row.start <= 140.0f && row.end > 140.0f) rows[0] = row;
    ASSERT_TRUE(rows[0].glow) << "no glow row at 140 s";
    const char* failure = nullptr;
    ShowPlayer& resized = newPlayer();
    ASSERT_TRUE(resized.buildShow(&surface, &failure, rows, 1, &clock));
    resized.resize(320, 180);
    EXPECT_EQ(resized.target->width, 320);
    EXPECT_EQ(resized.target->height, 180);
    EXPECT_EQ(resized.glow->blur, 180.0f);

    const ShowSurface larger{320, 180, 320.0f / 180.0f, false};
    ShowPlayer& built = newPlayer();
    ASSERT_TRUE(built.buildShow(&larger, &failure, rows, 1, &clock));
    const std::vector<uint8_t> expected = glowFrame(built, context, 140.0f);
    EXPECT_EQ(glowFrame(resized, context, 140.0f), expected);
    // At its old size the glow looks otherwise: the comparison sees the target's size.
    ShowPlayer& small = newPlayer();
    ASSERT_TRUE(small.buildShow(&surface, &failure, rows, 1, &clock));
    EXPECT_NE(glowFrame(small, context, 140.0f), expected);
}

}  // namespace
