// Note names to numbers and back, octaves counted so that note 60 is C4.
#include "song_source/note_names.h"

namespace song_source {

namespace {

// Converts both ways between a note number and a letter, accidental and one-digit octave. Parsing
// accepts flats and sharps, while writing uses sharps only, so Bb3 comes back as A#3.
constexpr const char* kSharpNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G

}  // namespace

bool parseNoteName(std::string_view text, int* note) {
    if (text.empty() || text[0] < 'A' || text[0] > 'G') return false;
    int semitone = kLetterSemitone[text[0] - 'A'];
    size_t i = 1;
    if (i < text.size() && (text[i] == '#' || text[i] == 'b')) semitone += text[i++] == '#' ? 1 : -1;
    bool negative = false;
    if (i < text.size() && text[i] == '-') negative = true, ++i;
    // Exactly one digit must be left, which also rejects trailing text.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') return false;
    const int octave = negative ? -(text[i] - '0') : text[i] - '0';
    // Cb4 is 5 * 12 - 1 = 59, the same as B3; G9 is 127 and G#9 is refused.
    const int n = (octave + 1) * 12 + semitone;
    if (n < 0 || n > 127) return false;
    *note = n;
    return true;
}

std::string noteName(int note) { return kSharpNames[note % 12] + std::to_string(note / 12 - 1); }

}  // namespace song_source
