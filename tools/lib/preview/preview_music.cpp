// Following the preview's clock with the song: restarts on jumps, silence while paused.
#include "preview/preview_music.h"

#include <vector>

#include "audio/audio_stream.h"
#include "audio/built_in_song.h"
#include "audio/song.h"

namespace preview {

namespace {

constexpr int32_t kBufferMilliseconds = 1000;
constexpr int kWorkers = 3;

}  // namespace

PreviewMusic::~PreviewMusic() { stop(); }

bool PreviewMusic::follow(bool clockPaused, float time) {
    const MusicStep step = musicStep(playing(), clockPaused, lastTime_, time);
    switch (step) {
        case MusicStep::Keep: break;
        case MusicStep::Start: start(time); break;
        case MusicStep::Stop: stop(); break;
    }
    lastTime_ = time;
    return step == MusicStep::Start;
}

void PreviewMusic::start(float time) {
    stop();
    song_ = new Song(builtInSong(), kWorkers);
    // Rendered and dropped up to the start: the song has no seeking, every track moves on by
    // whole chunks from frame 0.
    const int64_t skip = 2 * startFrame(time, song_->sampleRate(), kBufferMilliseconds);
    std::vector<int16_t> scratch(200);
    for (int64_t done = 0; done < skip; done += 200)
        song_->renderChunk(scratch.data(), static_cast<int>(skip - done < 200 ? skip - done : 200));
    stream_ = new AudioStream(fill, this, song_->sampleRate(), kBufferMilliseconds);
}

void PreviewMusic::stop() {
    delete stream_;  // stops the stream thread before the song goes
    stream_ = nullptr;
    delete song_;
    song_ = nullptr;
}

void PreviewMusic::fill(int16_t* samples, int count, void* self) {
    Song* song = static_cast<PreviewMusic*>(self)->song_;
    for (; count > 0; count -= 200, samples += 200) song->renderChunk(samples, count < 200 ? count : 200);
}

}  // namespace preview
