// Parameters of the synth instrument and the creation of its voices.
#include "synth/synth_instrument.h"

#include "runtime/math.h"
#include "synth/allocate.h"
#include "synth/curves.h"
#include "synth/synth_voice.h"

SynthInstrument::SynthInstrument() : Instrument(kParameterCount) {}

Voice* SynthInstrument::makeVoice() { return allocate<SynthVoice>(this); }

void SynthInstrument::renderVoices(double time, float* const* out, int frames) {
    // Noise is drawn frame by frame from one generator, so its voices keep to one at a time.
    if (noiseLevel * noiseLevel > 0.0f) {
        Instrument::renderVoices(time, out, frames);
        return;
    }
    SynthVoice* group[SynthVoice::kGroupSize];
    int grouped = 0;
    for (Voice* voice : voices) {
        if (!voice->active) continue;
        group[grouped++] = static_cast<SynthVoice*>(voice);
        if (grouped == SynthVoice::kGroupSize) {
            SynthVoice::renderTogether(group, grouped, out, frames);
            grouped = 0;
        }
    }
    if (grouped > 0) SynthVoice::renderTogether(group, grouped, out, frames);
}

void SynthInstrument::setParameter(int index, float x) {
    switch (index) {
        SYNTH_INSTRUMENT_PARAMETERS(PARAMETER_SET_CASE)
        default: break;
    }
}

// Unknown indices read parameter 0.
float SynthInstrument::getParameter(int index) {
    switch (index) {
        SYNTH_INSTRUMENT_PARAMETERS(PARAMETER_GET_CASE)
        default: return getParameter(0);
    }
}
