// Note names as musicians write them: C4 is note 60, A4 (440 Hz) note 69, sharps '#' and flats 'b'.
#pragma once

#include <string>
#include <string_view>

namespace song_source {

// Parses "C4", "F#2", "Bb-1" into 0..127; false for anything else.
bool parseNoteName(std::string_view text, int* note);
// The sharp spelling of a note: 61 -> "C#4".
std::string noteName(int note);

}  // namespace song_source
