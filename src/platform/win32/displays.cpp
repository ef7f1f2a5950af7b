// Windows display devices: EnumDisplayDevicesA for the attached adapters (mirroring drivers
// left out), EnumDisplaySettingsA for their current modes, the work area of the desktop.
#include "platform/displays.h"

#include <windows.h>

namespace {

void copyText(char* to, uint32_t capacity, const char* from) {
    uint32_t i = 0;
    for (; from[i] != '\0'; ++i) {
        if (i + 1 == capacity) {
            to[0] = '\0';  // a name that does not fit is left empty rather than cut
            return;
        }
        to[i] = from[i];
    }
    to[i] = '\0';
}

constexpr DWORD kDesktopWindowedStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDesktopWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

}  // namespace

uint32_t displayEnumerate(DisplayDevice* devices, uint32_t capacity) {
    RECT workArea = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    uint32_t count = 0;
    for (DWORD n = 0; n < 999; ++n) {
        DISPLAY_DEVICEA device = {};
        device.cb = sizeof device;
        if (!EnumDisplayDevicesA(nullptr, n, &device, EDD_GET_DEVICE_INTERFACE_NAME)) break;
        const DWORD attachedMask = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_MIRRORING_DRIVER;
        if ((device.StateFlags & attachedMask) != DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) continue;
        const bool primary = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
        if (count < capacity) {
            // The primary device goes first: swap it into place.
            uint32_t slot = count;
            if (primary && count > 0) {
                devices[count] = devices[0];
                slot = 0;
            }
            DisplayDevice& out = devices[slot];
            out = {};
            copyText(out.name, sizeof out.name, device.DeviceName);
            copyText(out.description, sizeof out.description, device.DeviceString);
            out.primary = primary;
            DEVMODEA mode = {};
            mode.dmSize = sizeof mode;
            if (EnumDisplaySettingsA(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode)) {
                out.current = {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency};
            }
            if (primary) out.workArea = {workArea.left, workArea.top, workArea.right, workArea.bottom};
        }
        ++count;
    }
    return count;
}

void windowFrameSize(uint32_t* extraWidth, uint32_t* extraHeight) {
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, kDesktopWindowedStyle, FALSE, kDesktopWindowedExStyle);
    *extraWidth = static_cast<uint32_t>(frame.right - frame.left);
    *extraHeight = static_cast<uint32_t>(frame.bottom - frame.top);
}
