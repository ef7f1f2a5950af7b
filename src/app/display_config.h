// The display and sound settings the setup dialog fills, and the dialog's parameter record.
#pragma once

#include <cstdint>

struct DisplayConfig {
    uint32_t width;               // client width in pixels asked for
    uint32_t height;              // client height in pixels asked for
    uint32_t colorBits;           // colour bits per pixel
    uint32_t depthBits;           // depth bits of the legacy pixel format
    uint32_t stencilBits;         // stencil bits of the legacy pixel format
    uint8_t fullscreen;           // switch the display to the chosen mode
    uint8_t cancelled;            // set by the dialog's Cancel
    uint8_t sound;                // play the music and clock the show from it
    char deviceName[32];          // display device chosen in the dialog; empty when it did not fit
    char deviceDescription[128];  // adapter description of that device
    const char* windowClassName;  // name the window class is registered under
    const char* title;            // window title, also the setup dialog's caption
    uint32_t contextProfile;      // GL context attribute list; 4 = OpenGL 4.6 compatibility
    uint8_t loop;                 // play again from the start at the end, until the user quits
    uint32_t aspectWidth;         // the screen's shape W:H; 0:0 for square pixels (the mode's own shape)
    uint32_t aspectHeight;
};

struct SetupDialogParams {
    DisplayConfig* config;       // the record the dialog fills
    uint32_t dialogId;           // dialog template resource
    uint32_t fullscreenCheckId;  // "Fullscreen" check box
    uint32_t soundCheckId;       // "Sound" check box
    uint32_t deviceComboId;      // display device combo box
    uint32_t resolutionComboId;  // resolution combo box
    uint32_t loopCheckId;        // "Loop" check box
    uint32_t aspectComboId;      // "Aspect" list, in the order of kAspectChoices
};

constexpr const char* kShowTitle = "vexlit 2026 b220";

// Fills every field with its default (640 x 480, 32 bpp, windowed, sound on, profile 1, no loop).
void setDisplayDefaults(DisplayConfig* config);
// Zeroes the record and sets the seven control ids.
void setDialogDefaults(SetupDialogParams* params, DisplayConfig* config);
