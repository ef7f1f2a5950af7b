// The base behaviour of every device: parameter block load and save, output clearing,
// the process-wide rate and tempo.
#include "synth/device.h"

#include "runtime/heap.h"
#include "runtime/memory.h"
#include "synth/rate_and_tempo.h"

// Nulling the pointer matters when bit 0 is clear: the object lives on, and a later saveParameters
// allocates a new buffer.
Device* Device::destroy(int flags) {
    rtFree(saveBuffer_);
    saveBuffer_ = nullptr;
    if ((flags & 1) == 0) return this;
    // The object sits in rtAlloc memory, so its destructor is run by hand, through the virtual
    // call, before the storage is freed.
    this->~Device();
    rtFree(this);
    return nullptr;
}

void Device::process(double, float* const*, float* const*, int) {}
void Device::allNotesOff() {}
void Device::noteOn(int, int, int) {}
void Device::noteOff(int, int) {}
void Device::setSampleRate(float rate) { SampleRate = rate; }
void Device::setTempo(int beatsPerMinute) { Tempo = beatsPerMinute; }
void Device::setParameter(int, float) {}
float Device::getParameter(int) { return 0.0f; }

void Device::loadParameters(const uint8_t* block, int length) {
    // The trailing length word is left out: 44 bytes give (44 - 4) / 4 = 10 values, and a length
    // below 8 sets nothing.
    const int count = (length - 4) / 4;
    for (int i = 0; i < count; ++i) {
        float value;
        rtCopy(&value, block + 4 * i, 4);
        setParameter(i, value);
    }
}

int Device::saveParameters(uint8_t** out) {
    const int size = 4 * parameterCount_ + 4;
    // The size depends only on the parameter count fixed at construction, so one buffer fits every
    // save; each save overwrites the previous one.
    if (saveBuffer_ == nullptr) saveBuffer_ = static_cast<uint8_t*>(rtAlloc(static_cast<uint64_t>(size)));
    for (int i = 0; i < parameterCount_; ++i) {
        const float value = getParameter(i);
        rtCopy(saveBuffer_ + 4 * i, &value, 4);
    }
    const int32_t word = size;
    rtCopy(saveBuffer_ + size - 4, &word, 4);
    *out = saveBuffer_;
    return size;
}

void Device::clearOutputs(float* const* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        out[0][i] = 0.0f;
        out[1][i] = 0.0f;
    }
}
