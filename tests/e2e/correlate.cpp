// Finds where an offline render sits in a recording, by cross-correlation, in ten windows
// spread over the song; prints every lag and correlation. Fails unless at least eight
// windows match and the matched lags stay within 100 ms of the first (a song played at
// another rate drifts by seconds). A busy machine may let the sound server run dry for a
// moment; the silence it plays then shifts the rest by a few milliseconds, and a window
// spanning that moment matches poorly: the output counts them. With --every-window all ten
// must match, at lags within 10 ms of the first: the sound never broke up.
//   correlate [--every-window] REFERENCE.raw RECORDING.raw   (both 16-bit stereo at 44,100 Hz)
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "fft/fft.h"
#include "raw_audio.h"

namespace {

constexpr double kRate = 44100.0;
constexpr double kMinimumCorrelation = 0.9;
constexpr double kMaximumDriftMs = 100.0;
constexpr int kWindows = 10;
constexpr int kMinimumMatches = 8;
constexpr double kUnbrokenDriftMs = 10.0;

struct Match {
    long lag;  // recording frame of reference frame 0
    double correlation;
};

// The lag in [from, to) at which ref[start..start+length) best matches the recording.
Match bestLag(const std::vector<float>& ref, const std::vector<float>& rec, long start, long length, long from,
              long to) {
    const long span = to - from + length;
    size_t n = 1;
    while (n < static_cast<size_t>(span + length)) n <<= 1;
    std::vector<std::complex<double>> a(n), b(n);
    for (long i = 0; i < length; ++i) a[i] = ref[start + i];
    for (long i = 0; i < span && start + from + i < static_cast<long>(rec.size()); ++i)
        if (start + from + i >= 0) b[i] = rec[start + from + i];
    fft(a, false);
    fft(b, false);
    for (size_t i = 0; i < n; ++i) b[i] *= std::conj(a[i]);
    fft(b, true);
    long best = 0;
    for (long k = 1; k < to - from; ++k)
        if (b[k].real() > b[best].real()) best = k;
    const long lag = from + best;
    return {lag, correlation(ref, rec, start, length, lag)};
}

}  // namespace

int main(int argc, char** argv) {
    const bool everyWindow = argc == 4 && std::string(argv[1]) == "--every-window";
    if (argc != 3 && !everyWindow) {
        std::fprintf(stderr, "usage: correlate [--every-window] REFERENCE.raw RECORDING.raw\n");
        return 2;
    }
    const std::vector<float> ref = readMono(argv[argc - 2]);
    const std::vector<float> rec = readMono(argv[argc - 1]);
    const long window = static_cast<long>(4 * kRate);
    const long first = static_cast<long>(2 * kRate);
    const long last = static_cast<long>(ref.size()) - window - static_cast<long>(4 * kRate);
    if (last <= first || rec.size() < ref.size()) {
        std::fprintf(stderr, "correlate: the recording (%.1f s) is shorter than the song (%.1f s)\n",
                     rec.size() / kRate, ref.size() / kRate);
        return 1;
    }
    const Match start = bestLag(ref, rec, first, window, 0, static_cast<long>(20 * kRate));
    const long slack = static_cast<long>(0.5 * kRate);
    int matches = 0;
    double drift = 0.0;
    for (int k = 0; k < kWindows; ++k) {
        const long at = first + (last - first) * k / (kWindows - 1);
        const Match m = bestLag(ref, rec, at, window, start.lag - slack, start.lag + slack);
        const double shift = (m.lag - start.lag) * 1000.0 / kRate;
        std::printf("song at %5.1f s: lag %.1f ms, correlation %.4f\n", at / kRate, m.lag * 1000.0 / kRate,
                    m.correlation);
        if (m.correlation < kMinimumCorrelation) continue;
        ++matches;
        if (std::fabs(shift) > std::fabs(drift)) drift = shift;
    }
    std::printf("%d of %d windows match; the largest shift from the first lag is %.2f ms\n", matches, kWindows, drift);
    if (matches < (everyWindow ? kWindows : kMinimumMatches)) {
        std::fprintf(stderr, "correlate: the recording does not match the song\n");
        return 1;
    }
    if (std::fabs(drift) > (everyWindow ? kUnbrokenDriftMs : kMaximumDriftMs)) {
        std::fprintf(stderr, "correlate: the song drifted by %.2f ms\n", drift);
        return 1;
    }
    return 0;
}
