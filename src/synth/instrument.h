// The base of the note-playing devices: the event queue, the voice pool, sample-accurate
// splitting of process at event offsets, unison allocation, and mono mode with glide.
#pragma once

#include <cstdint>

#include "synth/device.h"
#include "synth/voice.h"

struct NoteEvent {
    enum Kind : int32_t { kFree = 0, kNoteOn = 1, kNoteOff = 2 };
    int32_t kind = kFree;
    int32_t offset = 0;  // frames from the start of the current span until due
    int32_t note = 0;
    int32_t velocity = 0;  // left unchanged by a note-off
};

class Instrument : public Device {
  public:
    static constexpr int kVoiceCount = 256;
    static constexpr int kQueueSize = 256;
    static constexpr int kStackSize = 128;
    static constexpr int32_t kMono = 1;

    explicit Instrument(int32_t parameterCount) : Device(parameterCount) {}

    Device* destroy(int flags) override;
    // Replaces what was in the output channels; the input is not read.
    void process(double time, float* const* in, float* const* out, int frames) override;
    void allNotesOff() override;
    // Both queue the event in the lowest free slot; with every slot taken it is dropped.
    // A negative offset counts as due at once.
    void noteOn(int note, int velocity, int offset) override;
    void noteOff(int note, int offset) override;

    // Changing the mode releases everything and cuts the releases off at once.
    void setVoiceMode(int32_t mode);

    // Fills the pool with voices from makeVoice().
    void createVoices();

    int32_t unisonCount = 1;
    float unisonDetune = 0.0f;  // semitones, largest among the unison voices
    float unisonSpread = 0.5f;  // 0.5 puts every voice in the centre
    double vibratoRate = 7.0;   // radians per second
    float vibratoDepth = 0.0f;  // semitones
    float transpose = 0.0f;     // normalised, x 24 semitones at render
    float glideTime = 0.0f;     // normalised
    bool monoActive = false;
    int32_t noteStack[kStackSize] = {};  // oldest first
    int32_t stackCount = 0;
    uint8_t held[128] = {};  // by note number
    Voice* voices[kVoiceCount] = {};
    int32_t voiceMode = 0;
    NoteEvent queue[kQueueSize];

  protected:
    // A new voice of the concrete kind.
    virtual Voice* makeVoice() = 0;
    // Renders every active voice into out, in pool order.
    virtual void renderVoices(double time, float* const* out, int frames);

  private:
    void queueEvent(int32_t kind, int note, int velocity, int offset);
    void handleNoteOn(int note, int velocity);
    void handleNoteOff(int note);
    void allocateVoices(int note, int velocity);
    void pushNote(int note);
    void destroyVoices();
};
