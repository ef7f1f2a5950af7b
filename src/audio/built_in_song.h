// Where the show's own song comes from: the built-in stream and the product's device factory.
#pragma once

#include "audio/song.h"

SongSource builtInSong();
