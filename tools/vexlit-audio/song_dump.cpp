// The dump: devices from their blocks in the stream, patterns from the loaded song.
#include "song_dump.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "audio/song_stream.h"
#include "device_parameters/device_parameters.h"
#include "song_source/note_names.h"
#include "song_source/song_events.h"
#include "synth/curves.h"
#include "synth/device_factory.h"
#include "synth/sampler_block_layout.h"

namespace {

// Both values travel as doubles, so every conversion in a pattern must be a floating-point one: a
// whole number such as a channel pair is printed with %.0f. A pattern with one conversion ignores
// b. Text beyond 95 characters is cut, not overrun.
std::string format(const char* pattern, double a, double b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// One device: its kind, then every stored value by name, with times and cutoffs in units.
void dumpDevice(std::string& out, const StreamDevice& device) {
    // A type without a known kind leaves the word blank, and its values are still listed.
    const DeviceKind* kind = deviceKind(device.type);
    out += "device d" + std::to_string(device.index) + " " + (kind != nullptr ? kind->word : "");
    const uint8_t* values = device.block;
    // Four bytes of the block are not counted as values, so 44 bytes give 10 values. The test for
    // size keeps the unsigned subtraction from wrapping on a shorter block.
    uint64_t count = device.size >= 4 ? (device.size - 4) / 4 : 0;
    sampler_block::View sample;
    // A sampler block also holds sample data, so the view supplies where its values start and how
    // many there are.
    if (device.type == kSamplerType && sampler_block::view(device.block, device.size, &sample)) {
        values = device.block + sample.valuesAt;
        count = sample.valueCount;
        out += "          # " + std::to_string(sample.gsmBytes) + " bytes of GSM 6.10 (" +
               std::to_string(sample.gsmBytes / sampler_block::kGsmBlockBytes) + " blocks), stated " +
               std::to_string(sample.pcmBytes) + " bytes of PCM";
    }
    out += "\n";
    const std::vector<std::string> names = deviceParameterNames(device.type);
    for (uint64_t i = 0; i < count; ++i) {
        // Values beyond the known names still appear, numbered by position.
        const std::string name = i < names.size() ? names[i] : "parameter_" + std::to_string(i);
        const float x = loadF32(values + 4 * i);
        std::string line = "  " + name + " " + format("%.6g", x);
        // The stored number stays as it is and the unit follows as a comment, chosen by the
        // parameter's name. Padding brings the comment to column 36, or leaves one space after a
        // longer line.
        if (parameterUnit(name) == ParameterUnit::milliseconds)
            line += std::string(36 > line.size() ? 36 - line.size() : 1, ' ') + format("# %.1f ms", TimeCurve(x));
        else if (parameterUnit(name) == ParameterUnit::hertz)
            line += std::string(36 > line.size() ? 36 - line.size() : 1, ' ') + format("# %.0f Hz", CutoffCurve(x));
        out += line + "\n";
    }
}

struct StepEvents {
    std::vector<int> offsBefore;           // releases sent before the step's note-ons
    std::vector<std::pair<int, int>> ons;  // note, velocity
    std::vector<int> offsAfter;            // releases after them: the step slides
};

// A pattern bar by bar: notes on the step they start, '_' while notes sound, '.' when none
// does; events off the sixteenth grid are listed below their bar.
void dumpPattern(std::string& out, const Song& song, int index) {
    const Pattern& p = song.patterns[index];
    int ons = 0;
    // Every event that is not a note-on is counted, and later handled, as a note-off.
    for (int i = 0; i < p.eventCount; ++i) ons += p.events[i].kind == PatternEvent::kNoteOn ? 1 : 0;
    out += "pattern p" + std::to_string(index) + "          # " + std::to_string(p.eventCount) +
           " events: " + std::to_string(ons) + " note-ons, " + std::to_string(p.eventCount - ons) + " note-offs\n";
    const int tempo = song.tempo(), rate = song.sampleRate();
    std::map<int64_t, StepEvents> steps;
    std::map<int64_t, std::vector<std::string>> offGrid;  // bar -> descriptions
    int64_t time = 0;
    for (int i = 0; i < p.eventCount; ++i) {
        const PatternEvent& e = p.events[i];
        // Deltas count frames from the previous event, so each must be added before any event is
        // skipped. A step lasts rate * 15 / tempo frames: at 44100 Hz and tempo 120 that is
        // 5512.5, so frame 11025 gives step 2. The division is only a first estimate; the two
        // loops settle it against stepFrame, whose whole frames may fall on either side.
        time += e.delta;
        // The step whose first frame is at or before this event.
        int64_t step = time * tempo / (static_cast<int64_t>(rate) * 15);
        while (song_source::stepFrame(step + 1, tempo, rate) <= time) ++step;
        while (step > 0 && song_source::stepFrame(step, tempo, rate) > time) --step;
        const bool on = e.kind == PatternEvent::kNoteOn;
        // Only an exact frame match counts as on the grid.
        if (song_source::stepFrame(step, tempo, rate) != time) {
            const int64_t bar = step / song_source::kStepsPerBar;
            offGrid[bar].push_back(std::string(on ? "on " : "off ") + song_source::noteName(e.note) + " at frame " +
                                   std::to_string(time));
            // Events off the grid never reach the cells or the set of sounding notes, so a note
            // begun there draws no '_'.
            continue;
        }
        // Event order within the step decides the list: a release before the first note-on ends
        // the old note first, one after it makes the notes overlap.
        StepEvents& s = steps[step];
        if (on)
            s.ons.push_back({e.note, e.velocity});
        else
            (s.ons.empty() ? s.offsBefore : s.offsAfter).push_back(e.note);
    }
    if (steps.empty() && offGrid.empty()) return;
    const int64_t lastStep = steps.empty() ? 0 : steps.rbegin()->first;
    const int64_t lastBar =
        std::max(lastStep / song_source::kStepsPerBar, offGrid.empty() ? 0 : offGrid.rbegin()->first);
    // A multiset, because one note can sound twice at once: a slide onto the same note adds a
    // second copy before the first is released. Erasing by iterator removes one copy, where
    // erasing by value would remove both.
    std::multiset<int> sounding;
    for (int64_t bar = 0; bar <= lastBar; ++bar) {
        std::string cells;
        bool anything = false;
        for (int64_t s = bar * song_source::kStepsPerBar; s < (bar + 1) * song_source::kStepsPerBar; ++s) {
            if (s % 8 == 0 && s % song_source::kStepsPerBar != 0) cells += " |";
            std::string cell;
            auto found = steps.find(s);
            if (found != steps.end()) {
                const StepEvents& e = found->second;
                std::vector<int> stray;
                for (int n : e.offsBefore) {
                    auto it = sounding.find(n);
                    if (it == sounding.end())
                        stray.push_back(n);
                    else
                        sounding.erase(it);
                }
                // '~' marks a slide, '+' joins notes that start together, and '^' names releases
                // whose note was not sounding, shown only when no note starts on the step.
                if (!e.ons.empty()) {
                    cell = e.offsAfter.empty() ? "" : "~";
                    for (size_t k = 0; k < e.ons.size(); ++k) {
                        cell += (k ? "+" : "") + song_source::noteName(e.ons[k].first);
                        sounding.insert(e.ons[k].first);
                    }
                    // A velocity of 100 is left unwritten; 90 on the first note adds "@90".
                    if (e.ons[0].second != 100) cell += "@" + std::to_string(e.ons[0].second);
                } else if (!stray.empty()) {
                    cell = "^";
                    for (size_t k = 0; k < stray.size(); ++k) cell += (k ? "+" : "") + song_source::noteName(stray[k]);
                }
                // These come after the inserts above, matching the order of the events.
                for (int n : e.offsAfter) {
                    auto it = sounding.find(n);
                    if (it != sounding.end()) sounding.erase(it);
                }
                anything = true;
            }
            // A step with only matched releases ends up here too, and shows '.' once nothing
            // sounds.
            if (cell.empty()) cell = sounding.empty() ? "." : "_";
            if (!sounding.empty()) anything = true;
            cells += " " + cell;
        }
        // Silent bars are skipped, so the printed bar numbers, counted from 0, can jump.
        if (anything) out += "  " + std::to_string(bar) + ":" + cells + "\n";
        auto odd = offGrid.find(bar);
        if (odd != offGrid.end())
            for (const std::string& d : odd->second) out += "    # off the grid: " + d + "\n";
    }
}

}  // namespace

std::string dumpSong(const Song& song, const uint8_t* bytes, uint64_t size) {
    std::string out = "song tempo " + std::to_string(song.tempo()) + " rate " + std::to_string(song.sampleRate()) +
                      " length " + format("%.1f", song.lengthSeconds()) + "          # " + std::to_string(size) +
                      " bytes\n\n";
    // The loaded devices keep no blocks: they come from the stream.
    struct Blocks : SongStreamVisitor {
        // A reference to the dump's own text, so the devices land between the header and the
        // patterns as the stream is walked.
        std::string& out;
        explicit Blocks(std::string& text) : out(text) {}
        void device(const StreamDevice& device) { dumpDevice(out, device); }
    } blocks(out);
    SongCheckResult walked;
    SongStreamReader reader{bytes, size, 0, &walked};
    walkSongStream(reader, blocks);
    out += "\n";
    for (int32_t p = 0; p < song.patternCount; ++p) dumpPattern(out, song, p);
    out += "\n";
    for (int32_t t = 0; t < song.trackCount; ++t) {
        const Track& track = song.tracks[t];
        out += "track t" + std::to_string(t) + " gain " + format("%.6g", track.gain);
        if (track.chainLength > 0) {
            out += " chain";
            for (int32_t c = 0; c < track.chainLength; ++c) out += " d" + std::to_string(track.chain[c]);
        }
        out += " pattern p" + std::to_string(track.pattern);
        if (track.inputCount > 0) {
            out += " inputs";
            for (int32_t i = 0; i < track.inputCount; ++i) {
                const TrackInput& in = track.inputs[i];
                out += " t" + std::to_string(in.source);
                // Pair 0 at gain 1 goes unwritten; pair 1 at gain 0.5 from track 2 reads "t2(pair
                // 1, gain 0.5)".
                if (in.channelPair != 0 || in.gain != 1.0f)
                    out += format("(pair %.0f, gain %g)", in.channelPair, in.gain);
            }
        }
        // The last track is the one labelled as the master.
        out += t + 1 == song.trackCount ? "          # the master\n" : "\n";
    }
    return out;
}
