// Sound recipes for the song's samples: a pitched-down sine kick, a clap over a snare body,
// a metallic closed hat, a bell-like hit tuned to A, and a sung "aah" chord texture on A.
//
// Every sample is deterministic (its own noise generator) and ends in silence. The lengths
// are chosen to fill whole 320-sample codec blocks: 26, 45, 26, 54 and 278 blocks. Tonal
// samples are tuned to A (440 Hz and 220 Hz) so that the sampler, tuned with its coarse
// setting to count semitones from an A, agrees with the synth, whose pitches are exact on A.
#include "recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// A small xorshift generator: the same noise on every machine.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// A second-order section with the usual cookbook low-, high- and band-pass designs.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    enum class Kind { lowPass, highPass, bandPass };
    Biquad(Kind kind, double hz, double q) {
        const double w = 2 * kPi * hz / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        switch (kind) {
            case Kind::lowPass: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
            case Kind::highPass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            case Kind::bandPass: b0 = alpha, b1 = 0, b2 = -alpha; break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

double seconds(size_t i) { return static_cast<double>(i) / kRate; }

// Takes out what lies below `lowHz` (so that no stretch of the sample carries an offset),
// scales to the given peak and fades the last `fadeSeconds` out with a half cosine.
std::vector<double> finish(std::vector<double> s, double lowHz, double peak, double fadeSeconds) {
    Biquad floor(Biquad::Kind::highPass, lowHz, 0.7);
    for (double& v : s) v = floor(v);
    double top = 0;
    for (double v : s) top = std::max(top, std::fabs(v));
    const size_t fade = std::min(s.size(), static_cast<size_t>(fadeSeconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double g = top > 0 ? peak / top : 0;
        const size_t left = s.size() - i;
        if (left <= fade) g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(left - 1) / static_cast<double>(fade));
        s[i] *= g;
    }
    return s;
}

std::vector<double> kick() {
    std::vector<double> s(8058);
    Noise noise(0x6b1c);
    Biquad click(Biquad::Kind::lowPass, 3000, 0.7);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds(i);
        // The pitch falls from about 160 Hz to 48 Hz: the thump after the beater.
        const double hz = 48 + 112 * std::exp(-t / 0.035);
        phase += 2 * kPi * hz / kRate;
        const double body = std::sin(phase) * std::exp(-t / 0.16) * std::min(1.0, t / 0.0015);
        const double beater = click(noise.next()) * std::exp(-t / 0.004) * 0.6;
        s[i] = std::tanh(1.8 * (body + beater));
    }
    return finish(s, 20, 0.89, 0.03);
}

std::vector<double> snare() {
    std::vector<double> s(14336);
    Noise noise(0x5a3e);
    Biquad band(Biquad::Kind::bandPass, 1300, 0.9);
    Biquad air(Biquad::Kind::highPass, 5000, 0.7);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds(i);
        // Three quick claps 9 ms apart, then the ringing tail.
        double clap = 0;
        for (int k = 0; k < 3; ++k) {
            const double at = t - 0.009 * k;
            if (at >= 0 && at < 0.009) clap += std::exp(-at / 0.0025);
        }
        const double tailAt = t - 0.027;
        if (tailAt >= 0) clap += std::exp(-tailAt / 0.07);
        const double n = noise.next();
        phase += 2 * kPi * (185 + 40 * std::exp(-t / 0.01)) / kRate;
        const double body = std::sin(phase) * std::exp(-t / 0.045) * 0.5;
        s[i] = band(n) * clap * 2.2 + air(n) * clap * 0.25 + body;
    }
    return finish(s, 40, 0.89, 0.04);
}

std::vector<double> hat() {
    std::vector<double> s(8192);
    Noise noise(0x4a7);
    Biquad high(Biquad::Kind::highPass, 7000, 0.8);
    Biquad highAgain(Biquad::Kind::highPass, 7000, 0.8);
    // Six square waves at inharmonic ratios give the metal; noise gives the sizzle.
    const double hz[6] = {317.0, 470.3, 573.1, 809.6, 843.4, 1236.8};
    double phase[6] = {};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds(i);
        double metal = 0;
        for (int k = 0; k < 6; ++k) {
            phase[k] += hz[k] / kRate;
            metal += (phase[k] - std::floor(phase[k]) < 0.5) ? 1.0 : -1.0;
        }
        const double raw = metal / 6 * 0.7 + noise.next() * 0.6;
        s[i] = highAgain(high(raw)) * std::exp(-t / 0.028) * std::min(1.0, t / 0.0005);
    }
    return finish(s, 40, 0.89, 0.02);
}

std::vector<double> hit() {
    std::vector<double> s(17152);
    double carrier = 0, modulator = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds(i);
        // A bell: a 440 Hz sine with an inharmonic modulator whose depth dies away first.
        carrier += 2 * kPi * 440 / kRate;
        modulator += 2 * kPi * 440 * 3.5 / kRate;
        const double index = 2.4 * std::exp(-t / 0.03);
        const double bell = std::sin(carrier + index * std::sin(modulator));
        const double octave = std::sin(2 * carrier) * 0.25 * std::exp(-t / 0.05);
        s[i] = (bell + octave) * std::exp(-t / 0.11) * std::min(1.0, t / 0.0008);
    }
    return finish(s, 40, 0.89, 0.05);
}

std::vector<double> texture() {
    std::vector<double> s(88896);
    // Three singers on A3, E4 and A4, each a bright pulse train with its own slow vibrato,
    // sung through the formants of an open "aah".
    struct Singer {
        double hz, detune, vibratoHz, phase;
    };
    Singer singers[] = {{220.0, 1.0, 5.1, 0},
                        {329.63, 1.0015, 5.5, 0},
                        {440.0, 0.9988, 4.8, 0},
                        {220.0, 1.0022, 5.8, 0},
                        {440.0, 1.0009, 5.3, 0}};
    Biquad formants[] = {
        {Biquad::Kind::bandPass, 750, 5}, {Biquad::Kind::bandPass, 1150, 6}, {Biquad::Kind::bandPass, 2600, 8}};
    const double formantGain[] = {1.0, 0.7, 0.35};
    Noise noise(0x7e57);
    Biquad breath(Biquad::Kind::bandPass, 1800, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds(i);
        double source = 0;
        for (Singer& v : singers) {
            const double hz = v.hz * v.detune * (1 + 0.004 * std::sin(2 * kPi * v.vibratoHz * t));
            v.phase += hz / kRate;
            // Band-limited sawtooth from its harmonics up to 9 kHz.
            double saw = 0;
            for (int k = 1; k * hz < 9000; ++k) saw += std::sin(2 * kPi * k * v.phase) / k;
            source += saw;
        }
        source += breath(noise.next()) * 0.3;
        double voiced = 0;
        for (int f = 0; f < 3; ++f) voiced += formants[f](source) * formantGain[f];
        const double swell = std::min(1.0, t / 0.18) * (1 - 0.25 * std::min(1.0, t / 2.0));
        s[i] = voiced * swell;
    }
    return finish(s, 40, 0.89, 0.45);
}

}  // namespace

const std::vector<SampleRecipe>& sampleRecipes() {
    static const std::vector<SampleRecipe> recipes = {
        {"kick", "kick drum: sine falling from 160 to 48 Hz with a beater click, 8058 samples", kick},
        {"snare", "clap over a snare body, 14336 samples", snare},
        {"hat", "closed hi-hat: six square waves and noise above 7 kHz, 8192 samples", hat},
        {"hit", "bell hit on A (440 Hz), 17152 samples", hit},
        {"texture", "sung \"aah\" on A3, E4 and A4, 88896 samples (2.02 s)", texture},
    };
    return recipes;
}
