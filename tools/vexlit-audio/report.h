// `vexlit-audio report`: renders the built-in song, writes a spectrogram and a level picture
// with a strip per track and the sections marked, and prints the loudness figures.
#pragma once

#include <string>

// Writes DIR/song-spectrogram.png and DIR/song-levels.png; returns the exit code.
int writeReport(int workers, const std::string& docsDir);
