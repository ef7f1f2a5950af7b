// The setup dialog's state and what each user action does to it.
#include "app/dialog_state.h"

#include "app/label_text.h"

namespace {

void formatSize(char* out, uint32_t capacity, int64_t width, int64_t height) {
    TextBuilder(out, capacity).number(width).text(" x ").number(height);
}

// Clears the lowest bit, so an odd size goes down by one: 1001 becomes 1000.
int32_t even(int32_t value) { return value & ~1; }

}  // namespace

// open() resets `aspect` to 0, so Auto has to stay the first entry.
const AspectChoice kAspectChoices[kAspectChoiceCount] = {
    {"Auto", 0, 0}, {"16:9", 16, 9}, {"16:10", 16, 10}, {"4:3", 4, 3}, {"5:4", 5, 4}, {"21:9", 21, 9},
};

void DialogState::open(DisplayConfig* target, DisplaySource* source, const DeviceList* list) {
    config = target;
    displays = source;
    devices = list;
    fullscreen = false;
    sound = true;
    loop = false;
    aspect = 0;
    deviceChoices.reset();
    // Each label carries its index in the device list, so sorting the labels does not lose which
    // device they stand for.
    for (uint64_t i = 0; i < devices->entries.count; ++i)
        deviceChoices.add(devices->entries[i].label, static_cast<int32_t>(i));
    deviceChoices.select(devices->primaryIndex);
    // Without a listed primary device this selects the first entry in label order; with no devices
    // it stays kNoSelection.
    if (deviceChoices.selected == kNoSelection) deviceChoices.selected = deviceChoices.chosen();
    fillWindowSizes();
}

// A work area of 1920 x 1040 with a 16 x 39 frame gives 1904 x 1000, 1428 x 750, 952 x 500 and 476
// x 250, then the fixed 1920 x 1080.
void DialogState::fillWindowSizes() {
    const DisplayRect area = displays->workArea();
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    displays->windowFrame(&frameWidth, &frameHeight);
    int32_t w = even(area.right - area.left - frameWidth);
    int32_t h = even(area.bottom - area.top - frameHeight);
    // A frame larger than the work area would otherwise give a negative size.
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    windowSizes[0] = {w, h};
    windowSizes[1] = {even(3 * w / 4), even(3 * h / 4)};
    windowSizes[2] = {even(w / 2), even(h / 2)};
    windowSizes[3] = {even(w / 4), even(h / 4)};
    windowSizes[4] = {1920, 1080};
    sizeCount = kWindowSizeCount;

    resolutionChoices.reset();
    for (int32_t i = 0; i < sizeCount; ++i) {
        char label[32];
        formatSize(label, sizeof label, windowSizes[i].width, windowSizes[i].height);
        resolutionChoices.add(label, i);
    }
    // Index 0 is the work-area size, wherever sorting by text has placed its label.
    resolutionChoices.select(0);
}

void DialogState::showCurrentMode() {
    // Emptied before the mode is read, so a failed read leaves no stale entry behind.
    resolutionChoices.reset();
    const DeviceEntry* device = chosenDevice();
    DisplayMode mode{};
    if (device == nullptr || !displays->currentMode(device->device.name, &mode)) return;
    char label[32];
    formatSize(label, sizeof label, mode.width, mode.height);
    resolutionChoices.add(label, 0);
    resolutionChoices.select(0);
}

// Both branches rebuild the list, so a window size picked earlier is lost: leaving full screen
// selects the work-area size again.
void DialogState::setFullscreen(bool checked) {
    fullscreen = checked;
    if (fullscreen)
        showCurrentMode();
    else
        fillWindowSizes();
}

void DialogState::setSound(bool checked) { sound = checked; }

void DialogState::setLoop(bool checked) { loop = checked; }

void DialogState::chooseDevice(int32_t deviceIndex) {
    deviceChoices.select(deviceIndex);
    if (fullscreen) showCurrentMode();
}

void DialogState::chooseResolution(int32_t sizeIndex) { resolutionChoices.select(sizeIndex); }

void DialogState::chooseAspect(int32_t aspectIndex) {
    // storeChoice() indexes kAspectChoices with `aspect` unchecked, so this test is what keeps it
    // in range.
    if (aspectIndex >= 0 && aspectIndex < kAspectChoiceCount) aspect = aspectIndex;
}

const DeviceEntry* DialogState::chosenDevice() const {
    const int32_t index = deviceChoices.chosen();
    if (index < 0 || static_cast<uint64_t>(index) >= devices->entries.count) return nullptr;
    return &devices->entries[static_cast<uint64_t>(index)];
}

// Works from the state alone. The mode is read again here and not taken from the list, which holds
// only label text for it.
void DialogState::storeChoice() {
    config->fullscreen = fullscreen ? 1 : 0;
    config->sound = sound ? 1 : 0;
    config->loop = loop ? 1 : 0;
    config->aspectWidth = kAspectChoices[aspect].width;
    config->aspectHeight = kAspectChoices[aspect].height;
    const DeviceEntry* device = chosenDevice();
    if (fullscreen) {
        // Full screen always runs at the device's desktop mode, whatever the list shows; when
        // the mode cannot be read the previous size stays.
        DisplayMode mode{};
        if (device != nullptr && displays->currentMode(device->device.name, &mode)) {
            config->width = mode.width;
            config->height = mode.height;
        }
    } else {
        // With nothing selected, chosen() gives the first entry in label order; an index outside
        // the sizes falls back to 0, the work-area size.
        int32_t index = resolutionChoices.chosen();
        if (index < 0 || index >= sizeCount) index = 0;
        if (sizeCount > 0) {
            config->width = static_cast<uint32_t>(windowSizes[index].width);
            config->height = static_cast<uint32_t>(windowSizes[index].height);
        }
    }
    // Both texts are emptied so that the config does not keep naming an earlier device.
    if (device == nullptr) {
        config->deviceName[0] = '\0';
        config->deviceDescription[0] = '\0';
        return;
    }
    copyWhenFits(config->deviceName, sizeof config->deviceName, device->device.name);
    copyWhenFits(config->deviceDescription, sizeof config->deviceDescription, device->device.description);
}

void DialogState::cancel() { config->cancelled = 1; }
