// The built-in song's source.
#include "audio/built_in_song.h"

#include "data/song.h"
#include "synth/device_factory.h"

SongSource builtInSong() { return SongSource{DeviceFactory, kSong, kSongSize}; }
