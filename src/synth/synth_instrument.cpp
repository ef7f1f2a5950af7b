// Parameters of the synth instrument and the creation of its voices.
#include "synth/synth_instrument.h"

#include "synth/allocate.h"
#include "synth/curves.h"
#include "synth/synth_voice.h"
#include "synth/truncate.h"

SynthInstrument::SynthInstrument() : Instrument(kParameterCount) {}

Voice* SynthInstrument::makeVoice() { return allocate<SynthVoice>(this); }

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
