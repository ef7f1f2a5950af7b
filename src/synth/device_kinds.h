// Every kind of device a song can hold, listed once: its type code in the song stream, the
// word the song source writes for it, its class, and whether it plays notes (an instrument,
// with voices) or only works on its track's sound (an effect). The enum, the factory and the
// kind lookups are made from this list.
#pragma once

// Columns: enum name, code, word, class, role.
#define DEVICE_KINDS(X)                                               \
    X(kSynthInstrumentType, 1, "synth", SynthInstrument, kInstrument) \
    X(kStereoDelayType, 6, "delay", StereoDelay, kEffect)             \
    X(kSamplerType, 12, "sampler", Sampler, kInstrument)

enum DeviceType : int {
#define DEVICE_KIND_ENUM(name, code, word, Class, role) name = code,
    DEVICE_KINDS(DEVICE_KIND_ENUM)
#undef DEVICE_KIND_ENUM
};

enum DeviceRole : int { kInstrument, kEffect };

struct DeviceKind {
    int type;
    const char* word;
    DeviceRole role;
    const char* const* parameterNames;  // in index order
    int parameterCount;
};

// The kind of a type code, or null for a code no device has.
const DeviceKind* deviceKind(int type);
// The kind the song source names with `word`, or null.
const DeviceKind* deviceKindNamed(const char* word);
