// Compiling a parsed song source into the song stream's description.
#pragma once

#include <string>

#include "song_source/song_text.h"
#include "song_writer/song_writer.h"

// Sampler blocks are read from `blockDir`/NAME.blk and keep their sample; their parameter
// values are replaced by the source's. Fails with "FILE:LINE: ..." or a file's problem.
bool compileSong(const song_source::SongSpec& spec, const std::string& fileName, const std::string& blockDir,
                 song_writer::SongDraft* song, std::string* error);
