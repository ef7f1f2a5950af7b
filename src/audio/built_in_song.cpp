// The built-in song's source.
#include "audio/built_in_song.h"

#include "audio/song_stream.h"
#include "data/song.h"
#include "synth/device_factory.h"

// Pairs the song bytes with the factory that builds their devices; the rate comes from the same
// bytes.
SongSource builtInSong() { return SongSource{DeviceFactory, kSong, kSongSize}; }

// Fields are read in stream order, so the tempo is read and dropped to reach the rate after it.
int32_t builtInSongSampleRate() {
    SongCheckResult result;
    SongStreamReader header{kSong, kSongSize, 0, &result};
    header.u32("tempo");
    return static_cast<int32_t>(header.u32("sample rate"));
}
