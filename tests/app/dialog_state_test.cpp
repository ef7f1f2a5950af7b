// The setup dialog's behaviour over a fake display source: lists, selection by source index, OK and Cancel.
#include "app/dialog_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

// Drives the dialog as a user would: open it, make choices, then press OK with storeChoice() or
// leave with cancel(), and read the outcome from the config. Displays and config are prepared
// before open(), which builds the lists from them. Choices go by source index while the lists are
// sorted by label, so labels() and selectedLabel() check what is shown and where the selection
// lands. Choices stay in the dialog's state until storeChoice() writes them to the config.
std::vector<std::string> labels(const ChoiceList& list) {
    std::vector<std::string> out;
    for (const ChoiceEntry& e : list.entries) out.emplace_back(e.label);
    return out;
}

std::string selectedLabel(const ChoiceList& list) {
    // `selected` holds a source index, not a row, so it has to be looked up in the sorted entries;
    // a negative position means that no entry has it.
    const int32_t at = list.positionOf(list.selected);
    return at < 0 ? std::string("<none>") : std::string(list.entries[static_cast<uint64_t>(at)].label);
}

// Two attached displays, the first one primary. Unlike a fixture that opens itself, it leaves
// open() to the test, which can first replace the devices, the work area or the config.
struct Dialog : DialogFixture {
    Dialog() {
        displays.devices = {{"\\\\.\\DISPLAY1", "Main Adapter", true}, {"\\\\.\\DISPLAY2", "Side Adapter"}};
        // Differs from the first display's 1920 x 1080, so the full-screen list shows which device
        // it was read from.
        displays.devices[1].mode = {1280, 1024, 32, 75};
    }
    // Chooses the device whose label is `label`, as a toolkit does: through the entry's source index.
    void chooseDeviceLabelled(const std::string& label) {
        for (const ChoiceEntry& e : state.deviceChoices.entries)
            if (label == e.label) return state.chooseDevice(e.sourceIndex);
        // FAIL returns from this helper alone; the calling test goes on with the device it had
        // before.
        FAIL() << "no device labelled " << label;
    }
};

struct SizeCase {
    // Edges, not a size: left, top, right, bottom.
    DisplayRect area;
    int32_t frameWidth, frameHeight;
    std::vector<std::string> sorted;  // as the list shows them
    std::string selected;             // the work-area size, wherever it sorts
};

// The sizes are the work area less the frame, three quarters, a half and a quarter of it, and 1920
// x 1080, with odd numbers rounded down to even. The third case has 1467 - 100 = 1367 by 819 - 50
// = 769, so 1366 x 768; three quarters of that is 1024.5 x 576, shown as 1024 x 576. The labels
// sort as text, which puts "1920 x 1080" before "320 x 256".
const SizeCase kSizeCases[] = {
    {{0, 0, 1280, 1024}, 0, 0, {"1280 x 1024", "1920 x 1080", "320 x 256", "640 x 512", "960 x 768"}, "1280 x 1024"},
    // A task bar and a window frame: the work-area size sorts fourth.
    {{0, 0, 2560, 1400},
     16,
     39,
     {"1272 x 680", "1908 x 1020", "1920 x 1080", "2544 x 1360", "636 x 340"},
     "2544 x 1360"},
    // Odd sizes and an offset work area: every size rounded down to even.
    {{100, 50, 1467, 819}, 0, 0, {"1024 x 576", "1366 x 768", "1920 x 1080", "340 x 192", "682 x 384"}, "1366 x 768"},
    // A work area smaller than 1920 x 1080 still offers it.
    {{0, 0, 800, 600}, 0, 0, {"1920 x 1080", "200 x 150", "400 x 300", "600 x 450", "800 x 600"}, "800 x 600"},
};

TEST(SetupDialog, OpensWindowedWithSoundAndTheWorkAreaSizeSelected) {
    for (const SizeCase& c : kSizeCases) {
        Dialog d;
        d.config.fullscreen = 1;  // the boxes start the same whatever the config holds
        d.config.sound = 0;
        d.config.loop = 1;
        d.displays.area = c.area;
        d.displays.frameWidth = c.frameWidth;
        d.displays.frameHeight = c.frameHeight;
        d.open();
        SCOPED_TRACE(c.selected);
        EXPECT_FALSE(d.state.fullscreen);
        EXPECT_TRUE(d.state.sound);
        EXPECT_FALSE(d.state.loop);
        EXPECT_EQ(d.state.sizeCount, 5);
        EXPECT_EQ(labels(d.state.resolutionChoices), c.sorted);
        EXPECT_EQ(selectedLabel(d.state.resolutionChoices), c.selected);
        // The work-area size has source index 0 in every case, whatever its row: in the second
        // case it is the fourth entry.
        EXPECT_EQ(d.state.resolutionChoices.selected, 0);
    }
}

TEST(SetupDialog, FullscreenShowsTheCurrentModeAloneAndUncheckingRestoresTheSizes) {
    Dialog d;
    d.open();
    // A choice other than the default, to show below what becomes of it.
    d.state.chooseResolution(2);  // 640 x 512
    d.state.setFullscreen(true);
    EXPECT_EQ(labels(d.state.resolutionChoices), std::vector<std::string>{"1920 x 1080"});
    EXPECT_EQ(selectedLabel(d.state.resolutionChoices), "1920 x 1080");

    // In full screen a change of device replaces the single entry with the new device's mode.
    d.chooseDeviceLabelled("1: Side Adapter");
    EXPECT_EQ(labels(d.state.resolutionChoices), std::vector<std::string>{"1280 x 1024"});

    d.state.setFullscreen(false);
    EXPECT_EQ(labels(d.state.resolutionChoices).size(), 5u);
    // The five sizes return but the earlier choice does not: the work-area size is selected again,
    // not 640 x 512. The side display's mode has the same label, so the count of five is what
    // tells the two lists apart.
    EXPECT_EQ(selectedLabel(d.state.resolutionChoices), "1280 x 1024");
}

TEST(SetupDialog, ChangingTheDeviceWhileWindowedLeavesTheSizesAlone) {
    Dialog d;
    d.open();
    // Source index 3 is the quarter size, which sorts third; taken as a row it would be 640 x 512.
    d.state.chooseResolution(3);  // 320 x 256
    const std::vector<std::string> before = labels(d.state.resolutionChoices);
    d.chooseDeviceLabelled("1: Side Adapter");
    EXPECT_EQ(labels(d.state.resolutionChoices), before);
    EXPECT_EQ(selectedLabel(d.state.resolutionChoices), "320 x 256");
    // The size comes from the window list and the name from the new device: the two choices are
    // stored independently.
    d.state.storeChoice();
    EXPECT_EQ(d.config.width, 320u);
    EXPECT_EQ(d.config.height, 256u);
    EXPECT_STREQ(d.config.deviceName, "\\\\.\\DISPLAY2");
}

struct DeviceCase {
    const char* what;
    std::vector<FakeDevice> devices;
    std::vector<std::string> sorted;
    std::string selected;
};

// After its two texts a device takes three flags: primary (off by default), attached (on) and
// mirroring (off). A label starts with the device's place in the full system list, so a dropped
// device leaves a gap in the numbers: with number 1 detached, the list shows 0 and 2. In the last
// case the primary flag does not help a detached device, and nothing is selected.
const DeviceCase kDeviceCases[] = {
    {"a detached device keeps its number out of the list",
     {{"D0", "Alpha", true}, {"D1", "Beta", false, false}, {"D2", "Gamma"}},
     {"0 (PRIMARY): Alpha", "2: Gamma"},
     "0 (PRIMARY): Alpha"},
    {"a mirroring driver is dropped",
     {{"D0", "Mirror", false, true, true}, {"D1", "Alpha", true}},
     {"1 (PRIMARY): Alpha"},
     "1 (PRIMARY): Alpha"},
    {"the primary is selected where it sorts, past a detached device",
     {{"D0", "Off", false, false}, {"D1", "Beta"}, {"D2", "Alpha", true}, {"D3", "Gamma"}},
     {"1: Beta", "2 (PRIMARY): Alpha", "3: Gamma"},
     "2 (PRIMARY): Alpha"},
    {"the primary sorts last",
     {{"D0", "Zeta"}, {"D1", "Alpha", true}},
     {"0: Zeta", "1 (PRIMARY): Alpha"},
     "1 (PRIMARY): Alpha"},
    {"no primary: the first entry", {{"D0", "Zeta"}, {"D1", "Alpha"}}, {"0: Zeta", "1: Alpha"}, "0: Zeta"},
    {"no attached device at all", {{"D0", "Off", true, false}}, {}, "<none>"},
};

TEST(SetupDialog, ListsAttachedDevicesWithTheirSystemNumbers) {
    for (const DeviceCase& c : kDeviceCases) {
        SCOPED_TRACE(c.what);
        Dialog d;
        // Replaces the fixture's two displays, which has to happen before open() reads them.
        d.displays.devices = c.devices;
        d.open();
        EXPECT_EQ(labels(d.state.deviceChoices), c.sorted);
        EXPECT_EQ(selectedLabel(d.state.deviceChoices), c.selected);
    }
}

TEST(SetupDialog, NoDeviceLeavesTheTextsEmptyAndTheSizeKeptInFullScreen) {
    Dialog d;
    d.displays.devices.clear();
    d.open();
    d.state.setFullscreen(true);
    // With no device there is no current mode to show, so full screen has an empty list instead of
    // the window sizes.
    EXPECT_TRUE(d.state.resolutionChoices.entries.count == 0);
    d.state.storeChoice();
    EXPECT_EQ(d.config.fullscreen, 1);
    // 640 x 480 is the config's default size, left alone because there was no mode to store; the
    // full-screen flag is stored all the same.
    EXPECT_EQ(d.config.width, 640u);
    EXPECT_EQ(d.config.height, 480u);
    EXPECT_STREQ(d.config.deviceName, "");
    EXPECT_STREQ(d.config.deviceDescription, "");
}

TEST(SetupDialog, TheDeviceListIsBuiltOncePerProcess) {
    FakeDisplays first;
    first.devices = {{"D0", "Alpha", true}};
    // This has to be the first call in the process: the list outlives the test, and one built
    // earlier from other displays would not hold Alpha.
    const DeviceList& list = processDeviceList(first);
    const int calls = first.deviceCalls;
    FakeDisplays second;
    second.devices = {{"D0", "Beta", true}, {"D1", "Gamma"}};
    // The same object comes back, and the second source is not even asked for its devices.
    EXPECT_EQ(&processDeviceList(second), &list);
    EXPECT_EQ(second.deviceCalls, 0);
    EXPECT_EQ(first.deviceCalls, calls);
    // The second source has two devices, so a rebuilt list would show in the count as well as in
    // the label.
    ASSERT_EQ(list.entries.count, 1u);
    EXPECT_STREQ(list.entries[0].label, "0 (PRIMARY): Alpha");
}

struct FitCase {
    size_t nameLength, descriptionLength;
    bool nameKept, descriptionKept;
};

// The longest texts that fit are 31 characters for the name and 127 for the description, each
// followed by a terminating zero. One character more and the text is dropped whole, and each text
// is judged by itself: 32/127 loses the name and keeps the description.
const FitCase kFitCases[] = {
    {31, 127, true, true},
    {32, 127, false, true},
    {31, 128, true, false},
    {63, 191, false, false},
};

TEST(SetupDialog, DeviceTextsAreCopiedOnlyWhenTheyFit) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(testing::Message() << c.nameLength << "/" << c.descriptionLength);
        Dialog d;
        const std::string name(c.nameLength, 'n');
        const std::string description(c.descriptionLength, 'd');
        d.displays.devices = {{name, description, true}};
        // Tells a text that was emptied from one that was merely skipped: a device text that does
        // not fit must leave "", not the old value and not a cut one.
        std::strcpy(d.config.deviceName, "stale");
        std::strcpy(d.config.deviceDescription, "stale");
        d.open();
        d.state.storeChoice();
        EXPECT_EQ(std::string(d.config.deviceName), c.nameKept ? name : "");
        EXPECT_EQ(std::string(d.config.deviceDescription), c.descriptionKept ? description : "");
    }
}

TEST(SetupDialog, OkStoresTheChosenSizeOrTheDesktopModeInFullScreen) {
    Dialog d;
    d.open();
    d.state.setSound(false);
    d.state.chooseResolution(1);  // 960 x 768, sorted last
    d.state.storeChoice();
    EXPECT_EQ(d.config.fullscreen, 0);
    EXPECT_EQ(d.config.sound, 0);
    EXPECT_EQ(d.config.loop, 0);
    EXPECT_EQ(d.config.width, 960u);
    EXPECT_EQ(d.config.height, 768u);
    EXPECT_STREQ(d.config.deviceName, "\\\\.\\DISPLAY1");
    EXPECT_STREQ(d.config.deviceDescription, "Main Adapter");
    EXPECT_EQ(d.config.cancelled, 0);

    // The same dialog goes on after the first OK, so choices that are not touched again, such as
    // the sound switched off above, must still hold at the second.
    d.chooseDeviceLabelled("1: Side Adapter");
    d.state.setFullscreen(true);
    d.state.setLoop(true);
    d.displays.devices[1].mode = {2048, 1152, 32, 60};  // the mode changed after the list was shown
    d.state.storeChoice();
    EXPECT_EQ(d.config.fullscreen, 1);
    EXPECT_EQ(d.config.sound, 0);
    EXPECT_EQ(d.config.loop, 1);
    // The list still shows 1280 x 1024; the stored size is the new mode, because storeChoice()
    // reads the display again in full screen.
    EXPECT_EQ(d.config.width, 2048u);
    EXPECT_EQ(d.config.height, 1152u);
    EXPECT_STREQ(d.config.deviceName, "\\\\.\\DISPLAY2");
}

TEST(SetupDialog, OkWithNothingSelectedUsesTheFirstEntries) {
    // 7 lies past both the two devices and the five sizes, and -5 is a negative number other than
    // the usual marker. Each must end as kNoSelection instead of being kept as an index.
    for (int32_t typedOver : {kNoSelection, 7, -5}) {
        SCOPED_TRACE(typedOver);
        Dialog d;
        d.open();
        d.state.chooseDevice(typedOver);
        d.state.chooseResolution(typedOver);
        EXPECT_EQ(d.state.deviceChoices.selected, kNoSelection);
        EXPECT_EQ(d.state.resolutionChoices.selected, kNoSelection);
        d.state.storeChoice();
        // The first entries as sorted: device "0 (PRIMARY): ...", size "1280 x 1024".
        EXPECT_STREQ(d.config.deviceName, "\\\\.\\DISPLAY1");
        EXPECT_EQ(d.config.width, 1280u);
        EXPECT_EQ(d.config.height, 1024u);
    }
}

TEST(SetupDialog, AnUnreadableCurrentModeKeepsThePreviousSize) {
    Dialog d;
    // Device 0 is the primary and therefore the selected one, so it is its mode that full screen
    // asks for.
    d.displays.devices[0].modeReadable = false;
    // Neither the default size nor one of the window sizes, so finding it after OK proves that
    // nothing overwrote it.
    d.config.width = 1024;
    d.config.height = 600;
    d.open();
    d.state.setFullscreen(true);
    EXPECT_TRUE(d.state.resolutionChoices.entries.count == 0);
    d.state.storeChoice();
    EXPECT_EQ(d.config.fullscreen, 1);
    EXPECT_EQ(d.config.width, 1024u);
    EXPECT_EQ(d.config.height, 600u);
}

TEST(SetupDialog, AspectOffersAutoAndTheCommonScreensAndOkStoresTheShape) {
    std::vector<std::string> shown;
    for (const AspectChoice& choice : kAspectChoices) shown.emplace_back(choice.label);
    EXPECT_EQ(shown, (std::vector<std::string>{"Auto", "16:9", "16:10", "4:3", "5:4", "21:9"}));

    Dialog d;
    d.config.aspectWidth = 5;  // left from before: opening resets the choice to Auto
    d.config.aspectHeight = 4;
    d.open();
    // Entry 0 is Auto, which is stored as the shape 0:0.
    EXPECT_EQ(d.state.aspect, 0);
    d.state.storeChoice();
    EXPECT_EQ(d.config.aspectWidth, 0u);
    EXPECT_EQ(d.config.aspectHeight, 0u);

    d.state.chooseAspect(3);
    // An index outside the table is ignored and 4:3 stays chosen, whereas the device and size
    // lists drop their selection in that case. kAspectChoiceCount is the first index past the end.
    for (int32_t outside : {kNoSelection, kAspectChoiceCount}) d.state.chooseAspect(outside);
    d.state.storeChoice();
    EXPECT_EQ(d.config.aspectWidth, 4u);
    EXPECT_EQ(d.config.aspectHeight, 3u);
    // Starts after Auto, whose label is not a W:H pair. The comparison with the label also shows
    // that shapes are stored unreduced: 16:10 stays 16 and 10 and does not become 8 and 5.
    for (int32_t i = 1; i < kAspectChoiceCount; ++i) {
        d.state.chooseAspect(i);
        d.state.storeChoice();
        EXPECT_EQ(std::to_string(d.config.aspectWidth) + ":" + std::to_string(d.config.aspectHeight),
                  kAspectChoices[i].label);
    }
}

TEST(SetupDialog, CancelMarksTheConfigAndStoresNothingElse) {
    Dialog d;
    d.open();
    // Each setting is moved away from its default, so that one leaking into the config would show
    // below.
    d.state.setFullscreen(true);
    d.state.setSound(false);
    d.state.setLoop(true);
    d.state.chooseAspect(1);
    d.state.cancel();
    EXPECT_EQ(d.config.cancelled, 1);
    EXPECT_EQ(d.config.fullscreen, 0);
    EXPECT_EQ(d.config.sound, 1);
    EXPECT_EQ(d.config.loop, 0);
    // Still the config's default and not 1280, the width selected when the dialog opened: opening
    // and cancelling both leave the stored size alone.
    EXPECT_EQ(d.config.width, 640u);
    EXPECT_EQ(d.config.aspectWidth, 0u);
    EXPECT_STREQ(d.config.deviceName, "");
}

}  // namespace
