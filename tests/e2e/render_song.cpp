// Renders the built-in song offline through renderChunk, as raw 16-bit stereo little-endian
// frames, for comparison with what the show plays: render_song OUT.raw
#include <cstdio>
#include <vector>

#include "audio/built_in_song.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_song OUT.raw\n");
        return 2;
    }
    Song song(builtInSong(), 1);
    const long samples = 2 * static_cast<long>(song.lengthSeconds() * song.sampleRate());
    std::vector<int16_t> out(static_cast<size_t>(samples));
    for (long done = 0; done < samples; done += 200)
        song.renderChunk(out.data() + done, static_cast<int>(samples - done < 200 ? samples - done : 200));
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(out.data(), 2, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "render_song: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
