// The show's command line: the flags with which an organiser or a script starts the show
// without the setup dialog, and the texts of --help and --version.
#pragma once

#include <cstdint>

#include "app/dialog_state.h"

struct LaunchFlags {
    bool help = false;        // --help: print the usage and end
    bool version = false;     // --version: print the version and end
    bool startsShow = false;  // any other flag: the show starts at once, without the dialog
    bool window = false;      // --window WxH given
    uint32_t width = 0;       // its client size in pixels
    uint32_t height = 0;
    bool fullscreen = false;     // --fullscreen
    bool display = false;        // --display N given
    uint32_t displayNumber = 0;  // N: the number the dialog's display list shows
    bool noSound = false;        // --no-sound
    bool loop = false;           // --loop: the show starts again at its end
    bool aspect = false;         // --aspect W:H given
    uint32_t aspectWidth = 0;    // the screen's shape; 0:0 for "auto", square pixels
    uint32_t aspectHeight = 0;
};

constexpr uint32_t kLaunchErrorCapacity = 192;

// Reads argv[1] to argv[argc - 1]. False, with one line naming the bad flag or value in `error`,
// when the line cannot be used: an unknown flag, a missing or malformed value, a flag given twice,
// or --window together with --fullscreen.
bool parseLaunchFlags(int argc, const char* const* argv, LaunchFlags* flags, char* error, uint32_t errorCapacity);

// Stores into the state's config what OK in the dialog would store with the dialog's defaults,
// changed as the flags say; `state` has been opened on the config and the system's displays.
// False, with one line in `error`, when --display names a display the list does not hold.
bool applyLaunchFlags(const LaunchFlags& flags, DialogState* state, char* error, uint32_t errorCapacity);

// "vexlit <version>".
const char* versionText();
// The usage: synopsis and one line per flag, each line ended by a newline.
const char* usageText();
