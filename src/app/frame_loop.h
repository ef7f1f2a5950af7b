// The frame loop: one message, one tick, one swap and one clear per pass, never sleeping.
#pragma once

#include "app/gl_window.h"
#include "show/timer_root.h"

// Runs until the quit flag is set, then ends the process with exit code 0 after the
// pass that saw it has been ticked, swapped and cleared.
[[noreturn]] void runFrameLoop(GlWindow& window, TimerRoot& root);
