// The show's flags: what each command line parses to or why it is refused, and what the show
// then starts with, over a fake display source.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

// Tests the flags in two stages. parse() runs parseLaunchFlags alone, with no display source, so
// it covers what a line says and not whether the display exists. Launch::apply() passes the parsed
// flags on to applyLaunchFlags over a dialog that is already open, and the tests read the result
// from the fixture's config. Both stages refuse with one line of text, which apply() returns, or
// "" on success. An applied line changes the config, so tests of separate settings build a new
// Launch for each.
struct Parsed {
    bool ok;
    LaunchFlags flags;
    std::string error;
};

Parsed parse(std::vector<const char*> args) {
    // Argument 0 is the program name, as in main, so the cases list the flags alone. The vector is
    // taken by value, and the insertion leaves the caller's table as it was.
    args.insert(args.begin(), "vexlit");
    Parsed out{};
    // The filler shows up in the comparison if a refusal writes no message of its own.
    char error[kLaunchErrorCapacity] = "untouched";
    out.ok = parseLaunchFlags(static_cast<int>(args.size()), args.data(), &out.flags, error, sizeof error);
    if (!out.ok) out.error = error;
    return out;
}

TEST(LaunchFlags, NoArgumentsKeepTheDialog) {
    const Parsed p = parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.flags.startsShow);
    EXPECT_FALSE(p.flags.help);
    EXPECT_FALSE(p.flags.version);
}

// Each flag stands alone on its line, which shows that it is enough by itself to skip the dialog.
TEST(LaunchFlags, EachShowFlagStartsTheShowAndHelpAndVersionDoNot) {
    struct Case {
        // Must hold at least one entry, because args[0] labels the failures.
        std::vector<const char*> args;
        bool startsShow;
    };
    const Case cases[] = {
        {{"--window", "640x360"}, true},
        {{"--fullscreen"}, true},
        {{"--display", "0"}, true},
        {{"--no-sound"}, true},
        {{"--loop"}, true},
        {{"--aspect", "4:3"}, true},
        {{"--help"}, false},
        {{"--version"}, false},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        SCOPED_TRACE(c.args[0]);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.flags.startsShow, c.startsShow);
    }
}

TEST(LaunchFlags, ValuesAndFlagsTogether) {
    // Display 2 is accepted without any display source: parsing checks the form of the number, and
    // applyLaunchFlags checks that the display is listed.
    const Parsed p = parse({"--loop", "--window", "1920x1080", "--no-sound", "--display", "2"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.flags.window);
    EXPECT_EQ(p.flags.width, 1920u);
    EXPECT_EQ(p.flags.height, 1080u);
    EXPECT_TRUE(p.flags.display);
    EXPECT_EQ(p.flags.displayNumber, 2u);
    EXPECT_TRUE(p.flags.noSound);
    EXPECT_TRUE(p.flags.loop);
    EXPECT_FALSE(p.flags.fullscreen);

    // Both bounds are inclusive and hold for each side separately: 16384 and 1 pass here, while
    // 16385 and 0 are refused in the table of bad lines.
    const Parsed edges = parse({"--window", "16384x1"});
    ASSERT_TRUE(edges.ok) << edges.error;
    EXPECT_EQ(edges.flags.width, 16384u);
    EXPECT_EQ(edges.flags.height, 1u);
}

TEST(LaunchFlags, BadLinesAreRefusedWithOneLineNamingWhat) {
    struct Case {
        std::vector<const char*> args;
        // The complete line, prefix and quoted argument included, since the test compares it for
        // equality.
        const char* error;
    };
    // A flag at the end of the line gets the "needs" wording, and a value of the wrong form gets
    // the "takes" wording that quotes it. The argument after a flag is its value even when it
    // looks like a flag itself, so "--window --loop" complains about the size '--loop'.
    // 99999999999 does not fit in 32 bits and must still be refused as a size. Repeating a flag is
    // refused even with the same value, as with 4:3 twice.
    const Case cases[] = {
        {{"--windowed"}, "vexlit: unknown flag '--windowed'"},
        {{"-h"}, "vexlit: unknown flag '-h'"},
        {{"show"}, "vexlit: unexpected argument 'show'"},
        {{""}, "vexlit: unexpected argument ''"},
        {{"--window"}, "vexlit: --window needs a size WxH, as in 1280x720"},
        {{"--display"}, "vexlit: --display needs a number"},
        {{"--window", "640"}, "vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '640'"},
        {{"--window", "640x"}, "vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '640x'"},
        {{"--window", "0x480"}, "vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '0x480'"},
        {{"--window", "16385x480"}, "vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '16385x480'"},
        {{"--window", "-640x480"}, "vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '-640x480'"},
        {{"--window", "640 x 480"}, "vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '640 x 480'"},
        {{"--window", "99999999999x1"},
         "vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '99999999999x1'"},
        {{"--window", "--loop"}, "vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '--loop'"},
        {{"--display", "one"}, "vexlit: --display takes a display number, not 'one'"},
        {{"--aspect"}, "vexlit: --aspect needs a screen shape W:H, as in 4:3"},
        {{"--aspect", "16x9"}, "vexlit: --aspect takes a screen shape W:H such as 4:3, or auto, not '16x9'"},
        {{"--aspect", "16:"}, "vexlit: --aspect takes a screen shape W:H such as 4:3, or auto, not '16:'"},
        {{"--aspect", "0:9"}, "vexlit: --aspect takes a screen shape W:H such as 4:3, or auto, not '0:9'"},
        {{"--aspect", "16385:9"}, "vexlit: --aspect takes a screen shape W:H such as 4:3, or auto, not '16385:9'"},
        {{"--aspect", "Auto"}, "vexlit: --aspect takes a screen shape W:H such as 4:3, or auto, not 'Auto'"},
        {{"--aspect", "4:3", "--aspect", "4:3"}, "vexlit: --aspect is given twice"},
        {{"--display", "-1"}, "vexlit: --display takes a display number, not '-1'"},
        {{"--loop", "--loop"}, "vexlit: --loop is given twice"},
        {{"--window", "640x360", "--window", "800x600"}, "vexlit: --window is given twice"},
        {{"--window", "640x360", "--fullscreen"}, "vexlit: --window and --fullscreen cannot be given together"},
        // A bad flag is refused even beside --help.
        {{"--help", "--bogus"}, "vexlit: unknown flag '--bogus'"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        // The expected line serves as the row's name in a failure, and the loop goes on to the
        // remaining rows.
        EXPECT_FALSE(p.ok) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(LaunchFlags, ErrorsAreCutToTheirBuffer) {
    const char* args[] = {"vexlit", "--a-flag-name-much-longer-than-the-buffer"};
    LaunchFlags flags;
    // Room for 15 characters and the terminating zero: "vexlit: " takes 8 and "unknown" 7, so the
    // cut falls right after that word.
    char error[16];
    EXPECT_FALSE(parseLaunchFlags(2, args, &flags, error, sizeof error));
    EXPECT_STREQ(error, "vexlit: unknown");
}

// A dialog opened with two listed displays of different modes, so that a size in the config tells
// where it came from: 1280 x 1024 is display 0's desktop mode, 2544 x 1360 the work area.
struct Launch : DialogFixture {
    Launch() {
        // Device 1 is detached, so the list numbers 0 and 2; 2 is the primary.
        displays.devices = {{"D0", "Side Adapter"}, {"D1", "Off", false, false}, {"D2", "Main Adapter", true}};
        displays.devices[0].mode = {1280, 1024, 32, 75};
        // Less the frame set below, this leaves 2560 - 16 = 2544 by 1400 - 39 = 1361, and the
        // height is rounded down to the even 1360.
        displays.area = {0, 0, 2560, 1400};
        displays.frameWidth = 16;
        displays.frameHeight = 39;
        // Comes last, because the lists are built from the displays as they stand at this call.
        open();
    }
    // Parses and applies; the error line when either refuses.
    std::string apply(std::vector<const char*> args) {
        const Parsed p = parse(args);
        if (!p.ok) return p.error;
        char error[kLaunchErrorCapacity];
        // The result becomes a std::string before the local buffer goes out of scope.
        return applyLaunchFlags(p.flags, &state, error, sizeof error) ? "" : error;
    }
};

TEST(LaunchFlags, WhatTheFlagsDoNotNameIsTheDialogsDefault) {
    Launch l;
    // --loop names neither size, display, mode nor sound, so all of those must come from the
    // dialog.
    ASSERT_EQ(l.apply({"--loop"}), "");
    // The work area less the frame, the primary display, windowed, with sound.
    EXPECT_EQ(l.config.width, 2544u);
    EXPECT_EQ(l.config.height, 1360u);
    EXPECT_EQ(l.config.fullscreen, 0);
    EXPECT_EQ(l.config.sound, 1);
    EXPECT_EQ(l.config.cancelled, 0);
    EXPECT_EQ(l.config.loop, 1);
    EXPECT_STREQ(l.config.deviceName, "D2");
    EXPECT_STREQ(l.config.deviceDescription, "Main Adapter");
}

TEST(LaunchFlags, EachFlagChangesItsOwnSetting) {
    {
        Launch l;
        ASSERT_EQ(l.apply({"--window", "640x360", "--no-sound"}), "");
        EXPECT_EQ(l.config.width, 640u);
        EXPECT_EQ(l.config.height, 360u);
        EXPECT_EQ(l.config.fullscreen, 0);
        EXPECT_EQ(l.config.sound, 0);
        EXPECT_EQ(l.config.loop, 0);
        EXPECT_STREQ(l.config.deviceName, "D2");
    }
    {
        // Full screen runs at the chosen display's desktop mode.
        Launch l;
        // The size must be display 0's own mode, neither the work-area size nor the mode of the
        // primary.
        ASSERT_EQ(l.apply({"--fullscreen", "--display", "0"}), "");
        EXPECT_EQ(l.config.fullscreen, 1);
        EXPECT_EQ(l.config.width, 1280u);
        EXPECT_EQ(l.config.height, 1024u);
        EXPECT_EQ(l.config.sound, 1);
        EXPECT_STREQ(l.config.deviceName, "D0");
    }
    {
        // A window on another display keeps the work-area size.
        Launch l;
        ASSERT_EQ(l.apply({"--display", "0"}), "");
        EXPECT_EQ(l.config.fullscreen, 0);
        EXPECT_EQ(l.config.width, 2544u);
        EXPECT_STREQ(l.config.deviceName, "D0");
    }
}

TEST(LaunchFlags, AspectGivesTheScreensShapeAndAutoOrNoFlagSquarePixels) {
    const struct {
        std::vector<const char*> args;
        // The shape as typed, not reduced or turned into a ratio; 0 and 0 stand for square pixels.
        uint32_t width, height;
    } cases[] = {
        {{"--aspect", "16:9"}, 16, 9},
        {{"--aspect", "64:27", "--fullscreen"}, 64, 27},
        {{"--aspect", "auto"}, 0, 0},
        {{"--loop"}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        Launch l;
        // Without a write to the config, the two rows that expect 0 would still find this 7.
        l.config.aspectWidth = 7;  // whatever was there before
        ASSERT_EQ(l.apply(c.args), "");
        EXPECT_EQ(l.config.aspectWidth, c.width);
        EXPECT_EQ(l.config.aspectHeight, c.height);
    }
}

TEST(LaunchFlags, ADisplayTheListDoesNotHoldIsRefusedNamingTheOnesItDoes) {
    Launch l;
    // Device 1 exists but is detached: the dialog does not list it either.
    EXPECT_EQ(l.apply({"--display", "1"}), "vexlit: there is no display 1 (the displays are 0, 2)");
    EXPECT_EQ(l.apply({"--display", "7", "--fullscreen"}), "vexlit: there is no display 7 (the displays are 0, 2)");
    // The refused line also asked for full screen, and none of that may have reached the config.
    EXPECT_EQ(l.config.fullscreen, 0);

    Launch none;
    none.displays.devices.clear();
    // The constructor has already built a list of two displays; it is given back before the dialog
    // opens again with none.
    none.devices.entries.release();
    none.open();
    EXPECT_EQ(none.apply({"--display", "0"}), "vexlit: there is no display 0 (no display is listed)");
}

TEST(LaunchFlags, UsageNamesEveryFlag) {
    const std::string usage = usageText();
    // The operand is part of each search text, so the usage must show the form of the value as
    // well as the flag.
    for (const char* flag :
         {"--window WxH", "--fullscreen", "--display N", "--aspect W:H", "--no-sound", "--loop", "--help", "--version"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
