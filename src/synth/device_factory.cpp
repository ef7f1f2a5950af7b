// The device factory.
#include "synth/device_factory.h"

#include "synth/allocate.h"
#include "synth/sampler.h"
#include "synth/stereo_delay.h"
#include "synth/synth_instrument.h"

namespace {

template <class T>
Device* createInstrument() {
    T* instrument = allocate<T>();
    // Runs after construction because it calls the virtual makeVoice, which must reach T's
    // override; rendering then dereferences every pool entry without a null check, so the pool has
    // to be full.
    instrument->createVoices();
    return instrument;
}

}  // namespace

Device* DeviceFactory(int type) {
    switch (type) {
        case kSynthInstrumentType: return createInstrument<SynthInstrument>();
        case kStereoDelayType: return allocate<StereoDelay>();
        case kSamplerType: return createInstrument<Sampler>();
        default: return nullptr;
    }
}
