// The page's song playback: the page's own functions (Module.song*, in index.html) do the work.
#include "platform/page_song.h"

#include <emscripten/emscripten.h>

namespace {

EM_JS(void, songStart, (), { Module.songStart(); });

EM_JS(double, songHeardSeconds, (), { return Module.songHeardSeconds(); });

EM_JS(void, songStop, (), { Module.songStop(); });

}  // namespace

void pageSongStart() { songStart(); }

double pageSongHeardSeconds() { return songHeardSeconds(); }

void pageSongStop() { songStop(); }
