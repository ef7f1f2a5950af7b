// The operations every sound device offers, the defaults of the base, and the generic
// data block of normalised parameters.
#pragma once

#include <cstdint>

// A node of the song's sound graph: an instrument that turns note events into stereo
// sound, or an effect that processes a track's two channels in place. Devices are created
// from the process heap by the factory and end through destroy(), never through delete.
class Device {
  public:
    explicit Device(int32_t parameterCount) : parameterCount_(parameterCount) {}
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The operations in table order.

    // Frees what the device owns; with bit 0 of flags also the object itself, and then
    // returns null instead of the object.
    virtual Device* destroy(int flags);
    // Channels are arrays of channel pointers; devices use the first two (left, right).
    // Input and output may be the same channels. The time is not read by any device.
    virtual void process(double time, float* const* in, float* const* out, int frames);
    virtual void allNotesOff();
    virtual void noteOn(int note, int velocity, int offset);
    virtual void noteOff(int note, int offset);
    // Both write the process-wide values that every device sees.
    virtual void setSampleRate(float rate);
    virtual void setTempo(int beatsPerMinute);
    virtual void setParameter(int index, float value);
    virtual float getParameter(int index);
    // Sets parameter i from the f32 at offset 4i for the (length - 4) / 4 leading values;
    // the trailing length word is not compared with the given length.
    virtual void loadParameters(const uint8_t* block, int length);
    // Writes the parameters and the length word into a buffer the device keeps (allocated
    // on the first call, reused afterwards); returns the length.
    virtual int saveParameters(uint8_t** out);
    virtual void clearOutputs(float* const* out, int frames);

    int32_t parameterCount() const { return parameterCount_; }

  protected:
    virtual ~Device() = default;

  private:
    int32_t parameterCount_;
    uint8_t* saveBuffer_ = nullptr;
};
