// The sound libraries print lines of their own on stderr: ALSA's when it finds no sound card,
// PulseAudio's client library when it can neither read nor write its cookie under HOME (a
// read-only or fresh home). The show says in one line of its own what happened instead.
#pragma once

// Routes ALSA's and PulseAudio's library messages nowhere, for the libraries that are on the
// machine. Call before the audio subsystem opens a device; later calls do nothing.
void silenceSoundLibraryMessages();
