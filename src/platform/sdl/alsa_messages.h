// ALSA's library prints its own lines on stderr when it finds no sound card; the show says in
// one line of its own what happened instead.
#pragma once

// Routes ALSA's library messages nowhere, if the library is on the machine. Call before the
// audio subsystem opens a device; later calls do nothing.
void silenceAlsaMessages();
