// SDL2 backend: the SDL display index behind one of our display device names.
#pragma once

// -1 when no display has that name.
int sdlDisplayIndex(const char* deviceName);
