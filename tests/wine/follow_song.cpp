// Follows an offline render of the song through a recording of what was played, second by
// second, allowing for the short gaps and skips of an audio path on a loaded machine (an
// emulated sound system inserts silence when it is starved, or skips to catch up).
//   follow_song REFERENCE.raw RECORDING.raw    (both 16-bit stereo at 44,100 Hz)
// Prints the lag at the start and at the end, the gaps and skips found on the way, and the
// share of seconds that match; fails when fewer than 90 % of the seconds match (correlation
// 0.9 or more at their lag), or when gaps and skips add up to a second or more.
#include <cmath>
#include <cstdio>
#include <vector>

#include "raw_audio.h"

namespace {

constexpr long kRate = 44100;
constexpr long kDecimation = 8;
constexpr double kMinimumCorrelation = 0.9;
constexpr double kMinimumShare = 0.9;
constexpr double kMaximumLostSeconds = 1.0;

std::vector<float> decimate(const std::vector<float>& x) {
    std::vector<float> out(x.size() / kDecimation);
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (long k = 0; k < kDecimation; ++k) sum += x[i * kDecimation + k];
        out[i] = sum;
    }
    return out;
}

struct Match {
    long lag;
    double correlation;
};

// The lag in [from, to] at which ref[start, start + length) best matches: searched on the
// decimated signals, then refined at the full rate.
Match bestLag(const std::vector<float>& ref, const std::vector<float>& rec, const std::vector<float>& refSmall,
              const std::vector<float>& recSmall, long start, long length, long from, long to) {
    long coarse = from / kDecimation;
    double best = -2;
    for (long lag = from / kDecimation; lag <= to / kDecimation; ++lag) {
        const double c = correlation(refSmall, recSmall, start / kDecimation, length / kDecimation, lag);
        if (c > best) {
            best = c;
            coarse = lag;
        }
    }
    Match match{coarse * kDecimation, -2};
    for (long lag = coarse * kDecimation - kDecimation; lag <= coarse * kDecimation + kDecimation; ++lag) {
        const double c = correlation(ref, rec, start, length, lag);
        if (c > match.correlation) match = {lag, c};
    }
    return match;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: follow_song REFERENCE.raw RECORDING.raw\n");
        return 2;
    }
    const std::vector<float> ref = readMono(argv[1]);
    const std::vector<float> rec = readMono(argv[2]);
    if (ref.size() < static_cast<size_t>(10 * kRate) || rec.size() < ref.size()) {
        std::fprintf(stderr, "follow_song: the recording (%.1f s) is shorter than the song (%.1f s)\n",
                     static_cast<double>(rec.size()) / kRate, static_cast<double>(ref.size()) / kRate);
        return 1;
    }
    const std::vector<float> refSmall = decimate(ref);
    const std::vector<float> recSmall = decimate(rec);

    // Where the song starts in the recording; then each second is looked for from the lag of
    // the one before, a little earlier (a skip) or later (a gap).
    const Match first = bestLag(ref, rec, refSmall, recSmall, 2 * kRate, kRate, 0, 20 * kRate);
    long lag = first.lag;
    long seconds = 0;
    long matching = 0;
    long lost = 0;
    for (long start = 2 * kRate; start + kRate <= static_cast<long>(ref.size()) - 2 * kRate; start += kRate) {
        const Match match = bestLag(ref, rec, refSmall, recSmall, start, kRate, lag - kRate / 4, lag + kRate / 2);
        ++seconds;
        if (match.correlation < kMinimumCorrelation) continue;
        ++matching;
        // Within a window the lag is where most of it sits; a change of more than a few
        // samples is a gap (later) or a skip (earlier) since the last matching second.
        if (std::labs(match.lag - lag) > 4) {
            std::printf("at %.0f s of the song: %s of %.1f ms\n", static_cast<double>(start) / kRate,
                        match.lag > lag ? "gap" : "skip", std::labs(match.lag - lag) * 1000.0 / kRate);
            lost += std::labs(match.lag - lag);
            lag = match.lag;
        }
    }
    const double share = static_cast<double>(matching) / static_cast<double>(seconds);
    std::printf(
        "song found %.1f ms into the recording (correlation %.4f), %.1f ms at the end; %ld of %ld seconds "
        "match; gaps and skips %.1f ms\n",
        first.lag * 1000.0 / kRate, first.correlation, lag * 1000.0 / kRate, matching, seconds, lost * 1000.0 / kRate);
    if (first.correlation < kMinimumCorrelation || share < kMinimumShare) {
        std::fprintf(stderr, "follow_song: the recording is not the song\n");
        return 1;
    }
    if (static_cast<double>(lost) / kRate >= kMaximumLostSeconds) {
        std::fprintf(stderr, "follow_song: gaps and skips add up to %.1f ms\n", lost * 1000.0 / kRate);
        return 1;
    }
    return 0;
}
