// The music clock: the player made at start, the music started by resume, the time taken
// from what is heard, and pause freezing the picture while the music plays on.
#include "show/audio_root.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_context.h"
#include "render/gl_functions.h"
#include "show/show_player.h"
#include "tests/scene/fake_clock.h"

namespace {

// A player whose heard time the test sets.
struct ScriptedPlayer final : AudioPlayer {
    double heard = 0.0;
    int starts = 0;
    AudioStream* start() override {
        ++starts;
        return nullptr;
    }
    double timeSeconds() override { return heard; }
};

ScriptedPlayer* made = nullptr;
AudioPlayer* makeScripted() { return made = new ScriptedPlayer(); }

struct Child final : Node {
    float lastTime = -1.0f;
    int inits = 0;
    void update(float time) override { lastTime = time; }
    void init() override { ++inits; }
};

}  // namespace

TEST(AudioRoot, FollowsTheHeardMusicAndPausesThePictureOnly) {
    FakeClock clock;
    AudioRoot root(44100, makeScripted, &clock);
    Child child;
    addChild(&root, &child);
    root.start(0.0f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(root.player, made);
    EXPECT_EQ(child.inits, 1);
    EXPECT_EQ(made->starts, 0);
    root.resume();
    EXPECT_EQ(made->starts, 1);

    root.tick();  // nothing heard yet
    EXPECT_EQ(child.lastTime, 0.0f);
    clock.advanceMicroseconds(5000000);  // the counter does not drive this clock
    made->heard = 2.75;
    root.tick();
    EXPECT_EQ(child.lastTime, 2.75f);

    EXPECT_TRUE(root.togglePause());
    made->heard = 4.0;
    root.tick();
    EXPECT_EQ(child.lastTime, 2.75f);  // frozen while the music goes on
    EXPECT_FALSE(root.togglePause());
    root.tick();
    EXPECT_EQ(child.lastTime, 4.0f);  // back at the music's time
    delete made;
}

TEST(AudioRoot, RestartingTheShowStartsTheMusicAfresh) {
    // A tick starts its frame on the GL context; the context lives until the process ends.
    static HeadlessContext context{};
    const char* error = nullptr;
    ASSERT_TRUE(headlessContextCreate(16, 16, &context, &error)) << error;
    const char* missing = nullptr;
    ASSERT_TRUE(GlFunctions::load(&missing)) << missing;
    FakeClock clock;
    AudioRoot root(44100, makeScripted, &clock);
    root.start(0.0f);
    root.resume();
    made->heard = 154.5;
    ShowPlayer player;
    player.root = &root;
    player.endTime = 154.0f;
    player.tickShow();
    ASSERT_EQ(player.quit, 1);

    player.restart();
    EXPECT_EQ(made->starts, 2);
    EXPECT_EQ(player.quit, 0);
    made->heard = 0.0;  // a fresh stream has played nothing yet
    player.tickShow();
    EXPECT_EQ(root.time, 0.0f);
    EXPECT_EQ(player.quit, 0);
    delete made;
}
