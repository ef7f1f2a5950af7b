// The base of every instrument voice: note, detune, pan, and the linear pitch glide.
#pragma once

#include <cstdint>

class Instrument;

class Voice {
  public:
    Voice() = default;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // The operations in table order.

    // With bit 0 of flags frees the object and returns null, else returns the object.
    virtual Voice* destroy(int flags);
    virtual Instrument* owner();
    // Adds sound into out[0] and out[1]; the time is not read.
    virtual void render(double time, float* const* out, int frames);
    // Marks the voice active at the note; concrete voices call this first, then restart
    // their envelopes.
    virtual void startNote(int note, int velocity, float detune, float pan);
    virtual void release();
    // Starts a linear glide to the note over the owner's glide time.
    virtual void glideTo(int note);
    // Advances the glide by one frame and returns the current pitch.
    virtual double glideStep();

    bool active = false;
    int32_t note = 0;       // note-offs are matched against it
    float detune = 0.0f;    // semitones
    float pan = 0.0f;       // 0 left .. 1 right
    double lfoPhase = 0.0;  // radians; never reset
    bool gliding = false;
    double glideIncrement = 0.0;  // semitones per frame
    int32_t glideFramesLeft = 0;
    int32_t glideTarget = 0;
    double pitch = 0.0;  // note number including the glide's progress

  protected:
    virtual ~Voice() = default;

    // One glide frame, callable without the operation table from concrete render loops.
    double advanceGlide() {
        if (!gliding) return pitch;
        glideFramesLeft -= 1;
        pitch += glideIncrement;
        if (glideFramesLeft < 0) {
            note = glideTarget;
            gliding = false;
            pitch = glideTarget;
        }
        return pitch;
    }
};
