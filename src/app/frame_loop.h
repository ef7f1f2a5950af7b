// The frame loop: one message, one tick (which clears the picture first) and one swap per pass,
// never sleeping.
#pragma once

#include "app/gl_window.h"
#include "show/show_player.h"

// Runs until the player's quit flag is set, then ends the process with exit code 0 after the
// pass that saw it has been ticked and swapped. With `loop`, the end of the show starts
// it again instead, and only the user's quit (Escape, closing the window) ends the process.
[[noreturn]] void runFrameLoop(GlWindow& window, ShowPlayer& player, bool loop);
