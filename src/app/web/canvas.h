// The canvas as the page's window, opened by both the show and the frame check.
#pragma once

#include <cstdint>

struct WindowResult;

// Opens the canvas at the size with a WebGL 2 context; false, with the reason given as a
// message, when the browser offers none.
bool openCanvas(int32_t width, int32_t height, WindowResult* result);
