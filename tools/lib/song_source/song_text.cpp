// Parser of the readable song source, line by line: a line at the left margin opens a
// block (song, device, phrase, pattern, track); indented lines fill the open block.
#include "song_source/song_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "audio/song_check.h"
#include "song_source/note_names.h"
#include "synth/device_kinds.h"
#include "synth/rate_and_tempo.h"

namespace song_source {

namespace {

// Turns the text of a song source into a SongSpec in one pass, keeping just the open block's
// keyword and the phrase state between lines. The run method cuts each line into words and hands
// them to the handler of the open block, which appends to the vectors in the SongSpec. References
// between parts are indices into those vectors, and a name is looked up among the entries pushed
// so far, so a phrase must be declared before a pattern uses it, and devices and patterns before a
// track does. The first failure ends the parse: fail writes the message and its false is passed
// straight up.
struct Parser {
    std::string fileName;
    SongSpec* song = nullptr;
    std::string* error = nullptr;
    // Counts from 1 once reading starts. Messages and the line fields of the stored specs are both
    // taken from it.
    int line = 0;

    // Returns false so that a check can report and leave in one statement. A later call overwrites
    // the earlier message.
    bool fail(const std::string& what) {
        *error = fileName + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    // Splits on any whitespace, so tabs and a carriage return left at the end of a line never
    // become part of a word.
    static std::vector<std::string> words(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    }

    static bool parseInt(const std::string& text, long* out) {
        // Without this test an empty text would pass as 0, because strtol stops at once on the
        // terminating zero that the check below looks for.
        if (text.empty()) return false;
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an old value would look like a
        // failure here.
        errno = 0;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (errno != 0 || *end != '\0') return false;
        *out = v;
        return true;
    }

    // Reads the number at the front and hands back what follows it, so "120ms" gives 120 and "ms".
    // Callers that take no unit must check that the rest is empty.
    static bool parseDouble(const std::string& text, double* out, std::string* rest) {
        if (text.empty()) return false;
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(text.c_str(), &end);
        // The end test catches a text with no number at its front. The isfinite test is needed
        // because strtod also accepts words such as "inf" and "nan".
        if (errno != 0 || end == text.c_str() || !std::isfinite(v)) return false;
        *out = v;
        *rest = end;
        return true;
    }

    // Both bounds are inclusive. The out value may already be overwritten when the range test
    // fails, so callers use it only after true.
    bool intIn(const std::string& text, long low, long high, const char* what, long* out) {
        if (!parseInt(text, out) || *out < low || *out > high)
            return fail(std::string(what) + " must be a whole number in " + std::to_string(low) + ".." +
                        std::to_string(high) + ", not '" + text + "'");
        return true;
    }

    // Returns the index that the specs store as their reference, or -1. Each kind has its own
    // list, so a device and a pattern may share a name.
    template <typename T>
    int find(const std::vector<T>& list, const std::string& name) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Takes the result of find as existing, where 0 or more means the name is taken. "rest" is
    // refused for every kind because a placement line reads it as silence, and the character limit
    // keeps '+', '-' and '*' free for transposing and repeating.
    bool checkNewName(const std::string& name, int existing, const char* kind) {
        if (name.empty() || name == "rest") return fail(std::string("'") + name + "' cannot name a " + kind);
        // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can
        // be.
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                return fail(std::string(kind) + " name '" + name + "' may hold only letters, digits and '_'");
        if (existing >= 0) return fail(std::string(kind) + " '" + name + "' is declared twice");
        return true;
    }

    // ---- song ----
    bool songLine(const std::vector<std::string>& w) {
        // The word count is tested first, so the fixed indices that follow are within the vector.
        if (w.size() != 7 || w[1] != "tempo" || w[3] != "rate" || w[5] != "length")
            return fail("expected 'song tempo BPM rate HZ length SECONDS'");
        long tempo = 0, rate = 0;
        if (!intIn(w[2], kMinTempo, kMaxTempo, "the tempo", &tempo) ||
            !intIn(w[4], kMinSampleRate, kMaxSampleRate, "the sample rate", &rate))
            return false;
        double length = 0;
        std::string rest;
        // Text left after the number is an error here, so "152" passes and "152s" does not.
        if (!parseDouble(w[6], &length, &rest) || !rest.empty() || length <= 0 || length > kMaxSongSeconds)
            return fail("the length must be a number of seconds in (0, 3600], not '" + w[6] + "'");
        song->tempo = static_cast<int>(tempo);
        song->sampleRate = static_cast<int>(rate);
        song->lengthSeconds = length;
        return true;
    }

    // ---- devices ----
    bool deviceLine(const std::vector<std::string>& w) {
        if (w.size() < 3) return fail("expected 'device NAME synth|delay|sampler [SAMPLE]'");
        if (!checkNewName(w[1], find(song->devices, w[1]), "device")) return false;
        DeviceSpec d;
        d.name = w[1];
        d.line = line;
        const DeviceKind* kind = deviceKindNamed(w[2].c_str());
        if (kind == nullptr) return fail("unknown device kind '" + w[2] + "' (synth, delay or sampler)");
        // A sampler, and only a sampler, names the block of its sample.
        const bool sampler = kind->type == kSamplerType;
        if (sampler && w.size() != 4) return fail("a sampler names its sample: 'device NAME sampler SAMPLE'");
        if (!sampler && w.size() != 3) return fail("expected 'device NAME " + w[2] + "'");
        d.type = kind->type;
        if (sampler) d.sample = w[3];
        song->devices.push_back(d);
        return true;
    }

    // The name is stored as written; whether the device has such a parameter is not checked here.
    // The unit must touch the number: "120ms" is one word, while "120 ms" makes three words on the
    // line and fails the count.
    bool parameterLine(const std::vector<std::string>& w) {
        if (w.size() != 2) return fail("expected 'PARAMETER VALUE'");
        ParameterSetting p;
        p.name = w[0];
        p.line = line;
        std::string unit;
        if (!parseDouble(w[1], &p.value, &unit)) return fail("'" + w[1] + "' is not a number");
        if (unit == "ms")
            p.unit = ParameterSetting::Unit::milliseconds;
        else if (unit == "hz")
            p.unit = ParameterSetting::Unit::hertz;
        else if (!unit.empty())
            return fail("unknown unit '" + unit + "' (ms or hz)");
        // The open block is a device, so the last one pushed is the one this line belongs to.
        song->devices.back().parameters.push_back(p);
        return true;
    }

    // ---- phrases ----
    struct PhraseState {
        // Notes switched on whose note-offs have not been written yet.
        std::vector<int> sounding;
        int velocity = 100;
        int hitNote = 60;
    };
    // Lives across the indented lines of a phrase, so a note struck at the end of one line can be
    // held by '_' at the start of the next.
    PhraseState phraseState;

    bool phraseLine(const std::vector<std::string>& w) {
        if (w.size() < 2) return fail("expected 'phrase NAME [vel N] [hit NOTE]'");
        if (!checkNewName(w[1], find(song->phrases, w[1]), "phrase")) return false;
        // Velocity and hit note fall back to their defaults for each phrase. Notes still sounding
        // would be lost here, which is why run closes the previous phrase first.
        phraseState = PhraseState{};
        // Settings come in pairs of word and value, in any order; if one is repeated, the last
        // value counts.
        for (size_t i = 2; i < w.size(); i += 2) {
            if (i + 1 >= w.size()) return fail("'" + w[i] + "' needs a value");
            long v = 0;
            if (w[i] == "vel") {
                if (!intIn(w[i + 1], 1, 127, "a velocity", &v)) return false;
                phraseState.velocity = static_cast<int>(v);
            } else if (w[i] == "hit") {
                if (!parseNoteName(w[i + 1], &phraseState.hitNote)) return fail("'" + w[i + 1] + "' is not a note");
            } else {
                return fail("unknown phrase setting '" + w[i] + "' (vel or hit)");
            }
        }
        Phrase p;
        p.name = w[1];
        p.line = line;
        song->phrases.push_back(p);
        return true;
    }

    // Writes the note-offs at the current step, the one the token being read stands on. With
    // afterOns set they are marked to be sent after that step's note-ons.
    void releaseSounding(Phrase& p, bool afterOns) {
        for (int n : phraseState.sounding) p.events.push_back({p.steps, false, n, 0, afterOns});
        phraseState.sounding.clear();
    }

    // "A1+E2@90", "x", "X@110": the notes and velocity of one step.
    bool parseChord(const std::string& token, std::vector<int>* notes, int* velocity) {
        std::string body = token;
        *velocity = phraseState.velocity;
        // The velocity is cut off before the notes are read, so it applies to the whole chord:
        // "A1+E2@90" gives two notes at 90.
        const size_t at = body.find('@');
        if (at != std::string::npos) {
            long v = 0;
            if (!intIn(body.substr(at + 1), 1, 127, "a velocity", &v)) return false;
            *velocity = static_cast<int>(v);
            body = body.substr(0, at);
        }
        if (body == "x" || body == "X" || body == "o") {
            // An explicit velocity wins over the accent, so "X" plays at 127 but "X@110" at 110.
            if (at == std::string::npos && body == "X") *velocity = 127;
            // Adding 1 before halving keeps the softest hit at 1 instead of 0: a phrase velocity
            // of 100 gives 50, and 1 gives 1.
            if (at == std::string::npos && body == "o") *velocity = (phraseState.velocity + 1) / 2;
            notes->push_back(phraseState.hitNote);
            return true;
        }
        size_t start = 0;
        // The <= lets a trailing '+' produce one more, empty piece for parseNoteName instead of
        // being dropped. For "A1+E2" start goes 0, 3, 6 and the loop ends, since 6 is past the
        // size of 5.
        while (start <= body.size()) {
            size_t plus = body.find('+', start);
            if (plus == std::string::npos) plus = body.size();
            int n = 0;
            if (!parseNoteName(std::string_view(body).substr(start, plus - start), &n))
                return fail("'" + token + "' is not a note, a chord, '.', '_', 'x', 'X' or 'o'");
            notes->push_back(n);
            start = plus + 1;
        }
        return true;
    }

    // Each token except '|' takes one step, and events get the step count reached before it. "A1 _
    // . A2" switches A1 on at step 0 and off at step 2, and A2 on at step 3; A2 is released at
    // step 4 if the phrase ends there.
    bool phraseTokens(const std::vector<std::string>& w) {
        Phrase& p = song->phrases.back();
        for (const std::string& t : w) {
            if (t == "|") continue;
            if (t == "_") {
                // A hold writes no event; the note lasts longer simply because its note-off is put
                // at a later step.
                if (phraseState.sounding.empty()) return fail("'_' holds a note, but none is sounding");
            } else if (t == ".") {
                releaseSounding(p, false);
            } else {
                const bool slide = t[0] == '~';
                const bool offOnly = t[0] == '^';
                std::vector<int> notes;
                int velocity = 0;
                if (!parseChord(slide || offOnly ? t.substr(1) : t, &notes, &velocity)) return false;
                if (slide && phraseState.sounding.empty()) return fail("'~' slides from a note, but none is sounding");
                // An ordinary note or a '^' token first ends what is sounding. A slide leaves it
                // sounding until its own note-ons are written, so that old and new notes overlap.
                if (!slide) releaseSounding(p, false);
                for (int n : notes) p.events.push_back({p.steps, !offOnly, n, offOnly ? 0 : velocity, false});
                // This must run before sounding is replaced below, because it releases the old
                // notes, not the new ones.
                if (slide) releaseSounding(p, true);
                // After '^' nothing is left sounding: the release above cleared the list, and the
                // notes named by the token were only switched off.
                if (!offOnly) phraseState.sounding = notes;
            }
            ++p.steps;
        }
        return true;
    }

    // Releases what still sounds at the step just past the phrase's last one, which is also where
    // a phrase placed directly after it starts.
    void closePhrase() {
        if (song->phrases.empty()) return;
        releaseSounding(song->phrases.back(), false);
    }

    // ---- patterns ----
    bool patternLine(const std::vector<std::string>& w) {
        if (w.size() != 2) return fail("expected 'pattern NAME'");
        if (!checkNewName(w[1], find(song->patterns, w[1]), "pattern")) return false;
        PatternSpec p;
        p.name = w[1];
        p.line = line;
        song->patterns.push_back(p);
        return true;
    }

    // Places phrases end to end from the given bar. With a 16-step walk, "8: walk+5*2" starts at
    // step 8 * 16 = 128 and stores placements at 128 and 144, both transposed by 5. Each line
    // counts from its own bar, whatever the lines before it placed.
    bool placementLine(const std::vector<std::string>& w) {
        const std::string& head = w[0];
        long bar = 0;
        // A bad number ends in the general message below, which replaces the one intIn wrote.
        if (head.size() < 2 || head.back() != ':' || !intIn(head.substr(0, head.size() - 1), 0, 100000, "a bar", &bar))
            return fail("expected 'BAR: PHRASE...', a bar number and a colon first");
        int step = static_cast<int>(bar) * kStepsPerBar;
        for (size_t i = 1; i < w.size(); ++i) {
            std::string item = w[i];
            long times = 1, transpose = 0;
            // The repeat count is cut off before the sign is looked for, so the transposition has
            // to come first: "walk+5*2" is read, while "walk*2+5" fails because "2+5" is not a
            // whole number.
            const size_t star = item.find('*');
            if (star != std::string::npos) {
                if (!intIn(item.substr(star + 1), 1, 10000, "a repeat count", &times)) return false;
                item = item.substr(0, star);
            }
            const size_t sign = item.find_first_of("+-");
            if (sign != std::string::npos) {
                const std::string amount = item.substr(sign + 1);
                // The sign has already been removed and the amount must be 0 or more, so a second
                // sign as in "walk+-5" is refused.
                if (!intIn(amount, 0, 127, "a transposition", &transpose)) return false;
                if (item[sign] == '-') transpose = -transpose;
                item = item.substr(0, sign);
            }
            if (item == "rest") {
                if (transpose != 0) return fail("a rest cannot be transposed");
                // Silence moves the step on by whole bars and stores no placement: "rest*2" adds
                // 32 steps.
                step += static_cast<int>(times) * kStepsPerBar;
                continue;
            }
            const int phrase = find(song->phrases, item);
            if (phrase < 0) return fail("unknown phrase '" + item + "'");
            for (long k = 0; k < times; ++k) {
                song->patterns.back().placements.push_back({phrase, step, static_cast<int>(transpose), line});
                // The phrase's step count is final by now, since the pattern line closed the
                // phrase block. A phrase that does not fill whole bars makes the next one start
                // off the bar line.
                step += song->phrases[phrase].steps;
            }
        }
        return true;
    }

    // ---- tracks ----
    bool trackLine(const std::vector<std::string>& w) {
        if (w.size() < 2) return fail("expected 'track NAME gain G chain DEVICE... pattern P [inputs TRACK...]'");
        if (!checkNewName(w[1], find(song->tracks, w[1]), "track")) return false;
        TrackSpec t;
        t.name = w[1];
        t.line = line;
        bool hasGain = false;
        // The section that the next word belongs to. It is cleared after the single value of gain
        // or pattern, so a second value is reported as unexpected, while chain and inputs stay
        // open until another section word.
        std::string section;
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "gain" || w[i] == "chain" || w[i] == "pattern" || w[i] == "inputs") {
                section = w[i];
                if (section == "gain" || section == "pattern") {
                    // Steps onto the value at once, so it is not itself tested as a section word.
                    if (++i >= w.size()) return fail("'" + section + "' needs a value");
                } else {
                    continue;
                }
            }
            if (section == "gain") {
                double g = 0;
                std::string rest;
                if (!parseDouble(w[i], &g, &rest) || !rest.empty()) return fail("'" + w[i] + "' is not a gain");
                t.gain = static_cast<float>(g);
                hasGain = true;
                section.clear();
            } else if (section == "pattern") {
                t.pattern = find(song->patterns, w[i]);
                if (t.pattern < 0) return fail("unknown pattern '" + w[i] + "'");
                section.clear();
            } else if (section == "chain") {
                const int d = find(song->devices, w[i]);
                if (d < 0) return fail("unknown device '" + w[i] + "'");
                for (const TrackSpec& other : song->tracks)
                    for (int used : other.chain)
                        if (used == d) return fail("device '" + w[i] + "' already plays in track '" + other.name + "'");
                t.chain.push_back(d);
            } else if (section == "inputs") {
                // The track being read is not pushed until the end, so it cannot feed itself. Each
                // input index is therefore lower than the track's own, which rules out loops in
                // the mixer.
                const int source = find(song->tracks, w[i]);
                if (source < 0) return fail("unknown track '" + w[i] + "' (inputs come from tracks declared above)");
                t.inputs.push_back(source);
            } else {
                return fail("unexpected '" + w[i] + "' (gain, chain, pattern or inputs)");
            }
        }
        // The pattern is required even for a track that only mixes its inputs, so a stored track
        // always has a valid pattern index. Chain and inputs may stay empty.
        if (!hasGain || t.pattern < 0) return fail("a track needs a gain and a pattern");
        song->tracks.push_back(t);
        return true;
    }

    // Reads to the end, then checks what can only be judged on the whole song. The song line may
    // stand anywhere at the left margin, so length, rate and track count are known together only
    // after the loop. Failures found there carry the number of the last line read.
    bool run(const std::string& text) {
        std::istringstream in(text);
        std::string block;
        bool sawSong = false;
        for (std::string raw; std::getline(in, raw);) {
            ++line;
            // A '#' starts a comment wherever it stands, so no word can contain one. Without a
            // '#', npos makes substr keep the whole line.
            const size_t hash = raw.find('#');
            const std::string content = raw.substr(0, hash);
            const std::vector<std::string> w = words(content);
            // Blank and comment-only lines leave the open block open. This test also guarantees
            // that content has a first character for the next line.
            if (w.empty()) continue;
            const bool indented = content[0] == ' ' || content[0] == '\t';
            if (indented) {
                if (block == "device") {
                    if (!parameterLine(w)) return false;
                } else if (block == "phrase") {
                    if (!phraseTokens(w)) return false;
                } else if (block == "pattern") {
                    if (!placementLine(w)) return false;
                } else {
                    return fail("an indented line belongs under a device, phrase or pattern");
                }
                continue;
            }
            // Must come before the new line is handled, because a phrase line resets the state
            // that holds the notes to release.
            if (block == "phrase") closePhrase();
            block = w[0];
            bool ok = false;
            if (block == "song") {
                if (sawSong) return fail("the song line appears twice");
                sawSong = true;
                ok = songLine(w);
            } else if (block == "device")
                ok = deviceLine(w);
            else if (block == "phrase")
                ok = phraseLine(w);
            else if (block == "pattern")
                ok = patternLine(w);
            else if (block == "track")
                ok = trackLine(w);
            else
                return fail("unknown keyword '" + block + "' (song, device, phrase, pattern or track)");
            if (!ok) return false;
        }
        // The last phrase of the file has no following margin line to close it.
        if (block == "phrase") closePhrase();
        if (!sawSong) return fail("no 'song tempo BPM rate HZ length SECONDS' line");
        if (song->tracks.empty()) return fail("no tracks: the last track is the master");
        // The song check's limits on what a song may cost to render.
        if (song->tracks.size() > kMaxTracks)
            return fail(std::to_string(song->tracks.size()) + " tracks; a song holds at most " +
                        std::to_string(kMaxTracks));
        if (songTrackFrames(song->lengthSeconds, song->sampleRate, static_cast<double>(song->tracks.size())) >
            kMaxTrackFrames)
            return fail("a length of " + std::to_string(song->lengthSeconds) + " s at " +
                        std::to_string(song->sampleRate) + " Hz times " + std::to_string(song->tracks.size()) +
                        " tracks passes 250 million track-frames to render");
        return true;
    }
};

}  // namespace

// Clears the result first, so nothing from an earlier parse remains. After a failure the song
// holds whatever was read before the faulty line; after success the error text is left untouched.
bool parseSongText(const std::string& text, const std::string& fileName, SongSpec* song, std::string* error) {
    *song = SongSpec{};
    Parser parser;
    parser.fileName = fileName;
    parser.song = song;
    parser.error = error;
    return parser.run(text);
}

}  // namespace song_source
