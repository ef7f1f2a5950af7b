// `vexlit-audio report`: renders the built-in song (or a song file), writes a spectrogram and a
// level picture with a strip per track and the sections marked, and prints the loudness
// figures and the song's goals as music, with the section table for docs/song.md.
#pragma once

#include <string>

// Writes DIR/song-spectrogram.png and DIR/song-levels.png; returns the exit code, 1 also when
// a goal does not hold.
int writeReport(const std::string& songPath, int workers, const std::string& docsDir);
