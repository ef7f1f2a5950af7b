// The modal setup dialog, one per platform toolkit, over the shared DialogState.
#pragma once

#include <cstdint>

#include "app/display_config.h"

// Why the dialog could not be shown: the system's error code and its text.
struct DialogFailure {
    int32_t code;    // non-zero
    char text[256];  // the system's description of the error
    bool noDisplay;  // no display could be reached: `text` is the whole line to print
};

// Runs the dialog until OK or Cancel and writes the choice into params->config. Returns 1 after OK,
// 0 after Cancel, -1 when the dialog cannot be shown (then `failure` says why).
int32_t runSetupDialog(SetupDialogParams* params, DialogFailure* failure);

// Shows "DialogBoxParam failed with error <code>: <text>" under the caption "Error" and ends the
// process with the code as its exit code; without a display, prints the failure's own line and
// ends with code 1.
[[noreturn]] void reportDialogFailure(const DialogFailure& failure);
