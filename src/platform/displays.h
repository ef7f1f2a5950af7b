// Display devices and their modes, for the setup dialog.
#pragma once

#include <cstdint>

struct DisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t bitsPerPixel;
    uint32_t refreshHz;
};

struct DisplayRect {
    int32_t left, top, right, bottom;
};

struct DisplayDevice {
    char name[32];          // the system's device name, NUL-terminated
    char description[128];  // adapter description
    bool primary;
    DisplayMode current;
    DisplayRect workArea;  // the desktop area not covered by task bars
};

// Fills up to `capacity` devices, primary first; returns how many exist.
uint32_t displayEnumerate(DisplayDevice* devices, uint32_t capacity);
// Outer size minus client size of a captioned, non-resizable window.
void windowFrameSize(uint32_t* extraWidth, uint32_t* extraHeight);
