// Display devices, their current modes and the desktop work area, as the setup dialog reads them.
#pragma once

#include <cstdint>

struct DisplayMode {
    uint32_t width;  // pixels
    uint32_t height;
    uint32_t bitsPerPixel;
    uint32_t refreshHz;
};

struct DisplayRect {
    int32_t left, top, right, bottom;
};

// One device as the system reports it. The texts have room for more than the dialog's
// configuration fields take, so a name that does not fit there can be told apart.
struct DisplayDevice {
    char name[64];           // the system's name for the device, used to query and choose it
    char description[192];   // adapter or monitor description
    bool primary;            // the primary display
    bool attachedToDesktop;  // part of the desktop
    bool mirroring;          // a mirroring driver rather than a display of its own
};

// The system's displays; tests pass a fake. Device numbers are the system's own and may have
// gaps in what is listed (a detached device still has its number).
struct DisplaySource {
    // Device number `n` in the system's order; false past the last one.
    virtual bool device(uint32_t n, DisplayDevice* out) = 0;
    // The current desktop mode of the named device; false when it cannot be read.
    virtual bool currentMode(const char* deviceName, DisplayMode* out) = 0;
    // The primary desktop's area not covered by task bars or docks.
    virtual DisplayRect workArea() = 0;
    // Outer size less client size of a captioned, non-resizable window.
    virtual void windowFrame(int32_t* extraWidth, int32_t* extraHeight) = 0;

  protected:
    ~DisplaySource() = default;
};

// The backend's displays. Null when no display can be reached at all.
DisplaySource* systemDisplays();
// After systemDisplays() gave null: one line saying so, naming the display it tried.
const char* displaysFailure();
