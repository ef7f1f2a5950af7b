// Windows displays: EnumDisplayDevicesA in the system's numbering, EnumDisplaySettingsA for a
// device's current mode, the primary desktop's work area, and the frame AdjustWindowRectEx
// adds to the show's windowed style.
#include "platform/displays.h"

#include <windows.h>

namespace {

// Answers each display question with a fresh system call, through one shared object that keeps no
// state. device() walks the adapters by number and reports the names that currentMode() accepts.
// The two style constants serve windowFrame() and must match the style of the real window for its
// result to hold.
constexpr DWORD kWindowedStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

// The system's texts fit the seam's fields (32 and 128 bytes into 64 and 192).
void copyText(char* to, uint32_t capacity, const char* from) {
    // Stops one short of capacity to leave room for the terminator, so a capacity of 4 takes at
    // most 3 characters; capacity must be at least 1.
    uint32_t i = 0;
    for (; from[i] != '\0' && i + 1 < capacity; ++i) to[i] = from[i];
    to[i] = '\0';
}

struct Win32Displays final : DisplaySource {
    bool device(uint32_t n, DisplayDevice* out) override {
        DISPLAY_DEVICEA device = {};
        // Windows reads the structure's size from cb, so it must be set before the call.
        device.cb = sizeof device;
        // Fails once n is past the last device, leaving out untouched.
        if (!EnumDisplayDevicesA(nullptr, n, &device, EDD_GET_DEVICE_INTERFACE_NAME)) return false;
        *out = {};
        copyText(out->name, sizeof out->name, device.DeviceName);
        copyText(out->description, sizeof out->description, device.DeviceString);
        out->primary = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
        out->attachedToDesktop = (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0;
        out->mirroring = (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) != 0;
        return true;
    }

    bool currentMode(const char* deviceName, DisplayMode* out) override {
        DEVMODEA mode = {};
        mode.dmSize = sizeof mode;
        if (!EnumDisplaySettingsA(deviceName, ENUM_CURRENT_SETTINGS, &mode)) return false;
        *out = {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency};
        return true;
    }

    DisplayRect workArea() override {
        RECT area = {};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        return {area.left, area.top, area.right, area.bottom};
    }

    void windowFrame(int32_t* extraWidth, int32_t* extraHeight) override {
        // Starting from an empty client area, the call pushes the edges outward, left and top
        // below zero, so right - left is the frame's width alone: -8 and 8 give 16.
        RECT frame = {0, 0, 0, 0};
        AdjustWindowRectEx(&frame, kWindowedStyle, FALSE, kWindowedExStyle);
        *extraWidth = frame.right - frame.left;
        *extraHeight = frame.bottom - frame.top;
    }
};

Win32Displays displays;

}  // namespace

DisplaySource* systemDisplays() {
    // Sizes are read in pixels, as the window is made, whether or not the dialog came first.
    SetProcessDPIAware();
    return &displays;
}

const char* displaysFailure() { return "vexlit: no display device can be reached\n"; }
