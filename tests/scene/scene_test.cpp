// Groups and the timer clock: init once, update order, millisecond truncation, pause, seek.
#include <gtest/gtest.h>

#include <vector>

#include "fake_clock.h"
#include "scene/group.h"
#include "scene/timer_root.h"

namespace {

// Records the calls it receives in a shared journal.
struct Probe final : Node {
    // Borrowed, not owned: several probes append to one journal, so its contents give the order of
    // calls across nodes. It must outlive every update.
    std::vector<int>* journal;
    int id;
    int inits = 0;
    // Negative until the first update, so a test can tell a node updated at time 0 from one that
    // was never reached.
    float lastTime = -1.0f;
    Probe(std::vector<int>* j, int i) : journal(j), id(i) {}
    void update(float time) override {
        lastTime = time;
        journal->push_back(id);
    }
    void init() override { ++inits; }
};

TEST(Group, UpdateReachesChildrenInOrderWithOneTime) {
    std::vector<int> journal;
    Group group;
    group.update(1.0f);  // empty: nothing happens
    Probe a(&journal, 1), b(&journal, 2), c(&journal, 3);
    addChild(&group, &a);
    addChild(&group, &b);
    EXPECT_EQ(addChild(&group, &c), &c);
    group.update(2.5f);
    EXPECT_EQ(journal, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.lastTime, 2.5f);
    EXPECT_EQ(c.lastTime, 2.5f);
}

// The first init reaches the children present at that moment. The second does nothing at all, so a
// child added in between stays uninitialised.
TEST(Group, InitsOnceEvenWithLaterChildren) {
    std::vector<int> journal;
    Group group;
    Probe a(&journal, 1), late(&journal, 2);
    addChild(&group, &a);
    group.init();
    addChild(&group, &late);
    group.init();
    EXPECT_EQ(a.inits, 1);
    EXPECT_EQ(late.inits, 0);
}

TEST(Group, NinthAndSeventeenthChildGrowTheArray) {
    std::vector<int> journal;
    std::vector<Probe> probes;
    // All probes are created before any address is taken: growing the vector moves its elements
    // and would leave the group with dangling pointers.
    for (int i = 0; i < 17; ++i) probes.emplace_back(&journal, i);
    Group group;
    for (int i = 0; i < 8; ++i) addChild(&group, &probes[i]);
    // Eight children fit exactly. The ninth doubles the capacity to 16 and the seventeenth to 32,
    // and the earlier pointers must survive both moves in order.
    EXPECT_EQ(group.children.capacity, 8u);
    addChild(&group, &probes[8]);
    EXPECT_EQ(group.children.capacity, 16u);
    for (int i = 9; i < 17; ++i) addChild(&group, &probes[i]);
    EXPECT_EQ(group.children.capacity, 32u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(group.children[i], &probes[i]);
}

// A group does not own its children: this one lives on the stack and must still answer an update
// after the group is deleted.
TEST(Group, DestroyLeavesChildrenAlive) {
    std::vector<int> journal;
    Probe child(&journal, 7);
    Group* group = new Group();
    addChild(group, &child);
    delete group;
    child.update(1.0f);
    EXPECT_EQ(journal, std::vector<int>{7});
}

// Members are built in declaration order, so the clock exists before the root that takes its
// address, and the journal before the probe.
struct TimerRootTest : ::testing::Test {
    FakeClock clock;
    TimerRoot root{44100, &clock};
    std::vector<int> journal;
    Probe probe{&journal, 1};
    void SetUp() override { addChild(&root, &probe); }
};

TEST_F(TimerRootTest, StartsPausedAtZero) {
    EXPECT_EQ(root.paused, 1);
    EXPECT_EQ(root.time, 0.0f);
    clock.advanceMicroseconds(5000);
    // A paused tick still updates the tree, with the frozen time: the probe goes from -1 to 0
    // although 5 ms have passed.
    root.tick();
    EXPECT_EQ(probe.lastTime, 0.0f);
}

TEST_F(TimerRootTest, MillisecondsAreTruncated) {
    root.start(0.0f);
    clock.advanceMicroseconds(1500);
    root.tick();
    EXPECT_EQ(root.time, 0.001f);
    EXPECT_EQ(probe.lastTime, 0.001f);
    clock.advanceMicroseconds(400);  // 1.9 ms: the same millisecond
    root.tick();
    EXPECT_EQ(root.time, 0.001f);
    // 1500 + 400 + 100 microseconds make 2 ms, so the fraction cut off by earlier ticks is not
    // lost; truncating each step separately would give 1 ms.
    clock.advanceMicroseconds(100);
    root.tick();
    EXPECT_EQ(root.time, 0.002f);
}

TEST_F(TimerRootTest, StartAtTwoAndAHalf) {
    root.start(2.5f);
    EXPECT_EQ(root.time, 2.5f);
    clock.advanceMicroseconds(250000);
    root.tick();
    EXPECT_EQ(root.time, 2.75f);
}

TEST_F(TimerRootTest, InitialisesTheTreeOnlyAtTheFirstStart) {
    root.start(0.0f);
    // A second start still sets the time, but skips init.
    root.start(3.0f);
    EXPECT_EQ(probe.inits, 1);
    EXPECT_EQ(root.time, 3.0f);
}

TEST_F(TimerRootTest, PauseFreezesAndResumesFromTheFrozenValue) {
    root.start(0.0f);
    clock.advanceMicroseconds(1000000);
    root.tick();
    EXPECT_EQ(root.time, 1.0f);
    EXPECT_TRUE(root.togglePause());
    clock.advanceMicroseconds(5000000);
    root.tick();
    EXPECT_EQ(probe.lastTime, 1.0f);
    // The 5 s spent paused are left out: 1.0 s before the pause plus 0.5 s after it gives 1.5.
    EXPECT_FALSE(root.togglePause());
    clock.advanceMicroseconds(500000);
    root.tick();
    EXPECT_EQ(root.time, 1.5f);
}

TEST_F(TimerRootTest, SeekSamplesAndAdvance) {
    root.start(0.0f);
    clock.advanceMicroseconds(7000000);
    // Sample 44100 at 44100 Hz is 1 s. The seek also discards the 7 s already counted, so 20 ms
    // later the tick gives 1.02.
    root.seekSamples(44100);
    EXPECT_EQ(root.time, 0.0f);  // time waits for the next tick
    clock.advanceMicroseconds(20000);
    root.tick();
    EXPECT_EQ(root.time, 1.02f);
    // Moves only the published time, not the counting base, so the next running tick overwrites
    // it.
    root.advance(0.5f);
    EXPECT_EQ(root.time, 1.52f);
    root.tick();  // running: recomputed from the counted ticks
    EXPECT_EQ(root.time, 1.02f);
}

// A sample position counts at the song's rate, whatever it is.
TEST(TimerRoot, SeeksAtTheSongsRate) {
    struct SeekCase {
        int32_t rate;
        int32_t sample;
        float seconds;
    };
    constexpr SeekCase kSeeks[] = {{48000, 48000, 1.0f}, {48000, 24000, 0.5f}, {22050, 66150, 3.0f}, {44100, 0, 0.0f}};
    for (const SeekCase& seek : kSeeks) {
        FakeClock clock;
        TimerRoot root{seek.rate, &clock};
        root.start(0.0f);
        clock.advanceMicroseconds(7000000);
        root.seekSamples(seek.sample);
        root.tick();
        EXPECT_EQ(root.time, seek.seconds) << seek.rate << " Hz, sample " << seek.sample;
    }
}

TEST_F(TimerRootTest, ResumeRestartsCountingFromNow) {
    root.start(0.0f);
    clock.advanceMicroseconds(3000000);
    // Discards the 3 s that no tick had seen; only the 1 ms after it counts.
    root.resume();
    clock.advanceMicroseconds(1000);
    root.tick();
    EXPECT_EQ(root.time, 0.001f);
}

}  // namespace
