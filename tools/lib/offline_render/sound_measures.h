// Measures of rendered sound: loudness after the broadcast standard's K-weighting and
// gating, true peak from 4x oversampling, clipping, DC offset and the quietest stretch.
#pragma once

#include <cstdint>
#include <vector>

// Integrated loudness in LUFS of interleaved stereo 16-bit samples (-inf for silence).
double integratedLoudness(const std::vector<int16_t>& interleaved, int sampleRate);

// Loudness range in LU: the spread from the 10th to the 95th percentile of the 3 s
// loudness taken every 100 ms, gated at -70 LUFS and 20 LU below their mean.
double loudnessRange(const std::vector<int16_t>& interleaved, int sampleRate);

struct ChannelMeasures {
    double truePeakDb = 0;       // dBTP, from the signal oversampled 4x
    int64_t clippedSamples = 0;  // samples at full scale, +32767 or -32768
    double dcOffset = 0;         // mean, as a fraction of full scale
};

// Channel 0 left, 1 right.
ChannelMeasures measureChannel(const std::vector<int16_t>& interleaved, int channel);

// The quietest window of `seconds` (hop a quarter of it) between `from` and `to` seconds:
// its RMS level in dBFS over both channels, and where it starts.
struct QuietestWindow {
    double levelDb = 0;
    double startSeconds = 0;
};
QuietestWindow quietestWindow(const std::vector<int16_t>& interleaved, int sampleRate, double seconds, double from,
                              double to);
