// Storage of the process-wide sample rate and tempo.
#include "synth/rate_and_tempo.h"

double SampleRate = 44100.0;
int32_t Tempo = 120;
