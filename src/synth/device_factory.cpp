// The device factory and the kinds' table, both made from the one list of kinds.
#include "synth/device_factory.h"

#include "synth/allocate.h"
#include "synth/sampler.h"
#include "synth/stereo_delay.h"
#include "synth/synth_instrument.h"

namespace {

template <class T, DeviceRole role>
Device* create() {
    T* device = allocate<T>();
    // Voices are made only after construction, since makeVoice() is pure in Instrument and its
    // constructor could not reach the concrete one. For an effect this branch is discarded, so its
    // class needs no createVoices().
    if constexpr (role == kInstrument) device->createVoices();
    return device;
}

constexpr DeviceKind kKinds[] = {
#define DEVICE_KIND_ROW(name, code, word, Class, role) \
    {code, word, role, Class::kParameterNames, Class::kParameterCount},
    DEVICE_KINDS(DEVICE_KIND_ROW)
#undef DEVICE_KIND_ROW
};

bool sameWord(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    // The loop also stops where only one word has ended, so "synth" against "synths" compares '\0'
    // with 's' and gives false.
    return *a == *b;
}

}  // namespace

Device* DeviceFactory(int type) {
    // A code listed twice in DEVICE_KINDS fails to compile here as a duplicate case label.
    switch (type) {
#define DEVICE_KIND_CREATE(name, code, word, Class, role) \
    case name: return create<Class, role>();
        DEVICE_KINDS(DEVICE_KIND_CREATE)
#undef DEVICE_KIND_CREATE
        default: return nullptr;
    }
}

const DeviceKind* deviceKind(int type) {
    for (const DeviceKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

const DeviceKind* deviceKindNamed(const char* word) {
    for (const DeviceKind& kind : kKinds)
        if (sameWord(kind.word, word)) return &kind;
    return nullptr;
}
