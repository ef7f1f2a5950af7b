// The setup dialog's behaviour apart from any widget toolkit: the two check boxes, the device and
// resolution lists, and storing the choice into the DisplayConfig on OK. A toolkit's dialog shows
// this state, forwards the user's actions to it, and redraws its lists after each one.
#pragma once

#include <cstdint>

#include "app/choice_list.h"
#include "app/device_list.h"
#include "app/display_config.h"
#include "platform/displays.h"

struct WindowSize {
    int32_t width;
    int32_t height;
};

constexpr int32_t kWindowSizeCount = 5;

// One entry of the "Aspect" list: the screen's shape, 0:0 for Auto (square pixels).
struct AspectChoice {
    const char* label;
    uint32_t width;
    uint32_t height;
};

constexpr int32_t kAspectChoiceCount = 6;
// Auto first, then the common screens, in the order the list shows them.
extern const AspectChoice kAspectChoices[kAspectChoiceCount];

struct DialogState {
    DisplayConfig* config = nullptr;      // the record OK and Cancel write
    DisplaySource* displays = nullptr;    // modes and work area are read from here
    const DeviceList* devices = nullptr;  // built once per process
    WindowSize windowSizes[kWindowSizeCount] = {};
    int32_t sizeCount = 0;         // 5 once filled
    bool fullscreen = false;       // the "Fullscreen" box
    bool sound = true;             // the "Sound" box
    bool loop = false;             // the "Loop" box
    int32_t aspect = 0;            // the "Aspect" list's choice, an index into kAspectChoices
    ChoiceList deviceChoices;      // device labels; source index = DeviceList index
    ChoiceList resolutionChoices;  // the window sizes, or the current mode alone in full screen

    // Fullscreen and Loop off, Sound on and Aspect Auto whatever the config holds, the devices listed with the primary
    // selected (else the first), the five window sizes listed with the work-area size selected.
    void open(DisplayConfig* target, DisplaySource* source, const DeviceList* list);
    // Work area less the window frame, even sizes: W x H, 3/4, 1/2, 1/4 of it, and 1920 x 1080.
    void fillWindowSizes();
    // The chosen device's current mode as the only resolution; none when it cannot be read.
    void showCurrentMode();

    void setFullscreen(bool checked);  // swaps the resolution list between the two kinds
    void setSound(bool checked);
    void setLoop(bool checked);
    // A device index, or kNoSelection when the user typed over the list. In full screen this
    // shows the new device's current mode; windowed, the sizes stay as they are.
    void chooseDevice(int32_t deviceIndex);
    void chooseResolution(int32_t sizeIndex);
    // An index into kAspectChoices; any other value leaves the choice as it is.
    void chooseAspect(int32_t aspectIndex);

    // OK: writes fullscreen, sound, loop, the size, the aspect and the device's texts into the
    // config.
    void storeChoice();
    // Cancel: marks the config cancelled; nothing else is stored.
    void cancel();

    // The device OK would use, or null when there is none.
    const DeviceEntry* chosenDevice() const;
};
