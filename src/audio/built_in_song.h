// Where the show's own song comes from: the built-in stream and the product's device factory.
#pragma once

#include <cstdint>

#include "audio/song.h"

SongSource builtInSong();
// The rate its header gives, read without loading it: the show's clock counts at it.
int32_t builtInSongSampleRate();
