// Expanding placements into events: transposition, step-to-frame conversion and ordering.
#include "song_source/song_events.h"

#include <algorithm>
#include <cmath>

namespace song_source {

// Lays the phrases of a pattern on one step axis, transposes and checks each note, and sorts the
// result into sending order. Frames are worked out from the absolute step rather than by adding up
// step lengths, so rounding does not build up: at 120 bpm and 44,100 Hz step 1 starts at 5512 and
// step 2 at 11025.
uint32_t stepFrame(int64_t step, int tempo, int sampleRate) {
    // A sixteenth is a quarter of a beat: rate * 60 / (tempo * 4) frames, kept exact.
    return static_cast<uint32_t>(step * sampleRate * 15 / tempo);
}

bool patternEvents(const SongSpec& song, const PatternSpec& pattern, const std::string& fileName,
                   std::vector<FrameEvent>* events, std::string* error) {
    struct Keyed {
        int64_t step;
        int rank;  // 0 note-off, 1 note-on, 2 slide release
        size_t sequence;
        FrameEvent event;
    };
    std::vector<Keyed> keyed;
    const int64_t lastFrame = static_cast<int64_t>(std::trunc(song.lengthSeconds * song.sampleRate));
    for (const Placement& place : pattern.placements) {
        const Phrase& phrase = song.phrases[place.phrase];
        for (const PhraseEvent& e : phrase.events) {
            const int note = e.note + place.transpose;
            const int64_t step = place.startStep + e.step;
            const std::string where = fileName + ":" + std::to_string(place.line) + ": ";
            if (note < 0 || note > 127) {
                *error = where + "phrase '" + phrase.name + "' transposed by " + std::to_string(place.transpose) +
                         " leaves the notes 0..127";
                return false;
            }
            const uint32_t frame = stepFrame(step, song.tempo, song.sampleRate);
            // An event exactly on the last frame is still allowed, so a phrase may be released
            // right at the end.
            if (frame > lastFrame) {
                *error = where + "phrase '" + phrase.name + "' plays past the song's end (bar " +
                         std::to_string(step / kStepsPerBar) + ")";
                return false;
            }
            // A phrase's closing release falls on the first step of whatever follows it. Rank 0
            // puts it before the new note, which would otherwise be cut off at once if it has the
            // same pitch.
            const int rank = !e.on ? (e.afterOns ? 2 : 0) : 1;
            keyed.push_back({step, rank, keyed.size(), {frame, e.on, note, e.velocity}});
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.step != b.step) return a.step < b.step;
        return a.rank < b.rank;
    });
    // Cleared only once all placements have passed; a failure leaves the caller's list as it was.
    events->clear();
    for (const Keyed& k : keyed) events->push_back(k.event);
    return true;
}

}  // namespace song_source
