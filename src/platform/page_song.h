// The browser page's own song playback (web backend only): the page renders the built-in song
// in a worker with a module instance of its own and plays it in an audio worklet, so that the
// module needs neither threads nor the shared memory only an isolated page is granted. Called
// on the page's main thread.
#pragma once

// Starts the song from its beginning, ending any earlier playback. With no audio output the
// page keeps the heard time in real time instead, and says so once on the console.
void pageSongStart();
// Seconds of the song heard so far: what the worklet has played, less the output's latency.
double pageSongHeardSeconds();
// Ends playback.
void pageSongStop();
