// Filling of the sine table.
#include "synth/sine_table.h"

#include "runtime/math.h"
#include "synth/noise.h"

// Computes the table with rtSin; TableSin reads only zeros until the fill has run.
double SineTable[513];

void fillSineTableAndResetNoise() {
    for (int i = 0; i < 513; ++i) SineTable[i] = rtSin(static_cast<double>(i) * 0.01227184630308513);
    resetNoiseSeed();
}
