// The measures: K-weighting biquads designed for any rate, 400 ms blocks with gates at
// -70 LUFS and 10 LU below the mean, 3 s windows for the loudness range, and a
// windowed-sinc 4x interpolator for the true peak.
#include "offline_render/sound_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Turns interleaved stereo 16-bit samples into figures. Both loudness measures share one path:
// weightedTenths filters each channel and sums its energy per tenth of a second, windows averages
// overlapping runs of tenths, and the caller gates those mean squares before turning them into
// levels. The channel and quietest-window measures read the raw samples without weighting. No
// filter state outlives a call.
constexpr double kPi = 3.14159265358979323846;

// The history belongs to one signal, so an instance must see a single channel's samples in order.
// The coefficients are already divided by a0, and brace initialisation with five values leaves the
// history at zero.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The standard's two stages: a high shelf of about +4 dB for the head, then a high-pass.
Biquad shelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent prewarps the corner for the bilinear transform, so it lands on f0 whatever the
    // rate.
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    // The gain is 1 at zero frequency and vh, about 1.58, at half the sample rate.
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // 1, -2, 1 sums to zero, which removes any constant offset. It is not divided by a0, so the
    // gain at half the rate is a0, about 1.005 at 48000 Hz.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double loudnessOf(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

// Squared K-weighted samples of both channels summed per 100 ms.
std::vector<double> weightedTenths(const std::vector<int16_t>& interleaved, int sampleRate, size_t* hop) {
    const size_t frames = interleaved.size() / 2;
    *hop = static_cast<size_t>(sampleRate) / 10;
    // A partial last tenth is dropped: 60000 frames at 48000 Hz make 12 tenths and leave 2400
    // frames unused.
    std::vector<double> tenths(frames / *hop, 0.0);
    for (int c = 0; c < 2; ++c) {
        // Each channel gets fresh filters, so the left's history cannot leak into the right.
        Biquad a = shelf(sampleRate), b = highPass(sampleRate);
        for (size_t i = 0; i < tenths.size() * *hop; ++i) {
            const double y = b(a(interleaved[2 * i + static_cast<size_t>(c)] / 32768.0));
            tenths[i / *hop] += y * y;
        }
    }
    return tenths;
}

// Mean squares of windows of `count` tenths, one starting on every tenth.
std::vector<double> windows(const std::vector<double>& tenths, size_t count, size_t hop) {
    std::vector<double> out;
    // Adding count to i, rather than subtracting it from the unsigned size, keeps input shorter
    // than one window from wrapping round. Ten tenths with a count of 4 give 7 windows.
    for (size_t i = 0; i + count <= tenths.size(); ++i) {
        double sum = 0;
        for (size_t k = 0; k < count; ++k) sum += tenths[i + k];
        out.push_back(sum / (static_cast<double>(count) * static_cast<double>(hop)));
    }
    return out;
}

}  // namespace

double integratedLoudness(const std::vector<int16_t>& interleaved, int sampleRate) {
    size_t hop = 0;
    const std::vector<double> tenths = weightedTenths(interleaved, sampleRate, &hop);
    const std::vector<double> blocks = windows(tenths, 4, hop);
    // Averages energies, not decibels, over the blocks above the gate, and returns 0 when none
    // passes.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t count = 0;
        for (double z : blocks)
            if (z > 0 && loudnessOf(z) > gate) sum += z, ++count;
        return count ? sum / count : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -std::numeric_limits<double>::infinity();
    // The loudest block is never below the mean, so at least one passes this gate and the
    // logarithm gets a positive value.
    return loudnessOf(gatedMean(loudnessOf(absolute) - 10.0));
}

double loudnessRange(const std::vector<int16_t>& interleaved, int sampleRate) {
    size_t hop = 0;
    const std::vector<double> tenths = weightedTenths(interleaved, sampleRate, &hop);
    std::vector<double> levels;
    for (double z : windows(tenths, 30, hop))
        if (z > 0 && loudnessOf(z) > -70.0) levels.push_back(z);
    if (levels.empty()) return 0.0;
    double mean = 0;
    for (double z : levels) mean += z / static_cast<double>(levels.size());
    std::vector<double> gated;
    for (double z : levels)
        if (loudnessOf(z) > loudnessOf(mean) - 20.0) gated.push_back(loudnessOf(z));
    if (gated.empty()) return 0.0;
    std::sort(gated.begin(), gated.end());
    // Takes the nearest rank without interpolating: 21 levels use indices 19 and 2. The list must
    // be sorted and not empty.
    auto percentile = [&](double p) { return gated[static_cast<size_t>(std::lround(p * (gated.size() - 1)))]; };
    return percentile(0.95) - percentile(0.10);
}

ChannelMeasures measureChannel(const std::vector<int16_t>& interleaved, int channel) {
    ChannelMeasures m;
    const size_t frames = interleaved.size() / 2;
    // 4x interpolation: 12 taps per phase of a Hann-windowed sinc.
    constexpr int kTaps = 12, kPhases = 4;
    double kernel[kPhases][kTaps];
    for (int p = 0; p < kPhases; ++p)
        for (int t = 0; t < kTaps; ++t) {
            // Tap t weighs sample i + t - 5, and x is its distance from the point i + p/4. Phase 0
            // falls on the samples themselves: x is 0 at t = 5 and the sinc all but vanishes at
            // the other taps.
            const double x = (t - kTaps / 2 + 1) - static_cast<double>(p) / kPhases;
            const double sinc = x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double window = 0.5 + 0.5 * std::cos(kPi * x / (kTaps / 2));
            kernel[p][t] = sinc * window;
        }
    double peak = 0, sum = 0;
    for (size_t i = 0; i < frames; ++i) {
        const int16_t s = interleaved[2 * i + static_cast<size_t>(channel)];
        if (s == 32767 || s == -32768) ++m.clippedSamples;
        sum += s;
        for (int p = 0; p < kPhases; ++p) {
            double v = 0;
            for (int t = 0; t < kTaps; ++t) {
                // Signed because the first taps reach before the start: at is -5 for i = 0, t = 0.
                // Taps outside the signal count as silence.
                const int64_t at = static_cast<int64_t>(i) + t - kTaps / 2 + 1;
                if (at >= 0 && at < static_cast<int64_t>(frames))
                    v += kernel[p][t] * interleaved[2 * static_cast<size_t>(at) + static_cast<size_t>(channel)];
            }
            peak = std::max(peak, std::fabs(v) / 32768.0);
        }
    }
    m.truePeakDb = peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    m.dcOffset = frames ? sum / static_cast<double>(frames) / 32768.0 : 0.0;
    return m;
}

QuietestWindow quietestWindow(const std::vector<int16_t>& interleaved, int sampleRate, double seconds, double from,
                              double to) {
    // If no window fits, the level stays at plus infinity and the start at from.
    QuietestWindow quietest{std::numeric_limits<double>::infinity(), from};
    const size_t frames = interleaved.size() / 2;
    const size_t length = static_cast<size_t>(seconds * sampleRate);
    // The small tolerance keeps rounding in the summed steps from losing a window that ends
    // exactly at to.
    for (double start = from; start + seconds <= to + 1e-9; start += seconds / 4) {
        const size_t first = static_cast<size_t>(start * sampleRate);
        if (first + length > frames) break;
        double sum = 0;
        for (size_t i = 2 * first; i < 2 * (first + length); ++i)
            sum += static_cast<double>(interleaved[i]) * interleaved[i];
        const double rms = std::sqrt(sum / (2.0 * length)) / 32768.0;
        const double db = rms > 0 ? 20.0 * std::log10(rms) : -std::numeric_limits<double>::infinity();
        // The strict comparison keeps the earliest of equally quiet windows.
        if (db < quietest.levelDb) quietest = {db, start};
    }
    return quietest;
}
