// A song as readable text in the song source's own notation: the header, devices with their
// stored parameters by name, patterns bar by bar on the sixteenth grid, and the mixer.
#pragma once

#include <cstdint>
#include <string>

#include "audio/song.h"

// `bytes` is the stream the song was loaded from (the device blocks are read from it).
std::string dumpSong(const Song& song, const uint8_t* bytes, uint64_t size);
