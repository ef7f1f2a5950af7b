// Loading the song to render and rendering it chunk by chunk, timing the chunk calls.
#include "offline_render/song_render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "audio/built_in_song.h"
#include "audio/song_check.h"
#include "file_io/input_file.h"
#include "offline_render/progress.h"
#include "synth/device_factory.h"
#include "synth/instrument.h"

// Loads a song, either the built-in one for an empty path or a checked stream from a file, and
// renders it to interleaved 16-bit stereo. renderSong sizes its buffers from songFrames, then
// advances in small chunks, gathering per-track audio, voice counts and timings after each one if
// details are wanted. It returns the speed as a multiple of real time.
bool loadSong(const std::string& path, int workers, LoadedSong* loaded, std::string* error) {
    if (path.empty()) {
        loaded->song.reset(new Song(builtInSong(), workers));
        return true;
    }
    if (!file_io::readInput(path, file_io::Input::songStream, loaded->bytes, *error)) return false;
    SongCheckResult result;
    // The source only points into loaded->bytes, so that string must stay unchanged while the song
    // is loaded from it.
    const SongSource source{DeviceFactory, reinterpret_cast<const uint8_t*>(loaded->bytes.data()),
                            loaded->bytes.size()};
    Song* song = loadCheckedSong(source, workers, &result);
    if (song == nullptr) {
        *error = path + ": byte " + std::to_string(result.offset) +
                 (result.field ? std::string(", ") + result.field : "") + ": " + songCheckText(result.error);
        return false;
    }
    loaded->song.reset(song);
    return true;
}

// A fraction of a frame is dropped: 44100.4 frames become 44100.
int64_t songFrames(const Song& song) {
    return static_cast<int64_t>(std::trunc(song.lengthSeconds() * static_cast<double>(song.sampleRate())));
}

double renderSong(Song& song, const char* what, std::vector<int16_t>* samples, RenderDetails* details, int64_t limit) {
    // A negative limit means the whole song, and one beyond its end has no effect.
    const int64_t frames = limit >= 0 && limit < songFrames(song) ? limit : songFrames(song);
    // Counts single samples, two to a frame; done and n below use the same unit.
    const int64_t total = frames * 2;
    samples->assign(static_cast<size_t>(total), 0);
    if (details != nullptr) {
        details->tracks.assign(static_cast<size_t>(song.trackCount), {});
        for (TrackAudio& t : details->tracks) {
            t.left.resize(static_cast<size_t>(frames));
            t.right.resize(static_cast<size_t>(frames));
        }
        details->mostVoices.assign(static_cast<size_t>(song.deviceCount), 0);
        details->slowestChunkShare = 0;
    }
    const double songSeconds = static_cast<double>(frames) / song.sampleRate();
    Progress progress(what, static_cast<size_t>(songSeconds), "s of song");
    double renderSeconds = 0;
    for (int64_t done = 0; done < total;) {
        // A chunk is at most 200 samples, or 100 frames. A song of 250 frames takes chunks of 200,
        // 200 and 100 samples.
        const int n = static_cast<int>(total - done < 200 ? total - done : 200);
        // Only renderChunk is timed, so copying the details and drawing the progress do not lower
        // the reported speed.
        const auto started = std::chrono::steady_clock::now();
        song.renderChunk(samples->data() + done, n);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        renderSeconds += seconds;
        if (details != nullptr) {
            // Render time over the chunk's playing time: 100 frames at 44100 Hz last about 2.27
            // ms, so 1.13 ms of work gives about 0.5, and above 1 the chunk is slower than real
            // time.
            details->slowestChunkShare = std::max(details->slowestChunkShare, seconds / (n / 2.0 / song.sampleRate()));
            const size_t first = static_cast<size_t>(done / 2);
            for (int32_t t = 0; t < song.trackCount; ++t)
                for (int i = 0; i < n / 2; ++i) {
                    TrackAudio& audio = details->tracks[static_cast<size_t>(t)];
                    // Track buffers are read from index 0 after every chunk, so they must be
                    // copied before the next renderChunk.
                    audio.left[first + static_cast<size_t>(i)] = song.tracks[t].buffers[0][i];
                    audio.right[first + static_cast<size_t>(i)] = song.tracks[t].buffers[1][i];
                }
            for (int32_t d = 0; d < song.deviceCount; ++d) {
                const DeviceKind* kind = deviceKind(song.deviceTypes[d]);
                // The cast below holds only for instruments; other devices keep a count of 0.
                if (kind == nullptr || kind->role != kInstrument) continue;
                const Instrument* instrument = static_cast<const Instrument*>(song.devices[d]);
                int active = 0;
                // Counted once per chunk, after it is rendered, so a voice that starts and ends
                // within one chunk is missed. Empty voice slots are skipped.
                for (const Voice* v : instrument->voices) active += v != nullptr && v->active ? 1 : 0;
                details->mostVoices[static_cast<size_t>(d)] =
                    std::max(details->mostVoices[static_cast<size_t>(d)], active);
            }
        }
        done += n;
        progress.done(static_cast<size_t>(static_cast<double>(done / 2) / song.sampleRate()));
    }
    // With no frames nothing is timed, and the speed is 0 instead of a division by zero.
    const double speed = renderSeconds > 0 ? songSeconds / renderSeconds : 0.0;
    char summary[160];
    std::snprintf(summary, sizeof summary, "%s: %.1f s of song in %.2f s, %.0fx real time", what, songSeconds,
                  renderSeconds, speed);
    progress.finish(summary);
    return speed;
}
