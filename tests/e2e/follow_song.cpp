// Follows an offline render of the song through a recording of what was played, second by
// second over the whole song. Each second of the render that is not silent is looked for in
// the recording from the lag of the second before, a little earlier (a skip) or later (a gap);
// there it must match (correlation 0.9 or more) at a level within 3 dB of the render's.
//   follow_song [--allow-breaks] REFERENCE.raw RECORDING.raw    (both 16-bit stereo at 44,100 Hz)
// By default the sound never broke: every such second matches, at the lag of the first within
// a few samples. With --allow-breaks, for an emulated sound system that inserts silence when
// it is starved or skips to catch up, 90 % of them must match, no three in a row may fail,
// and gaps and skips must add up to less than a second.
// Prints the lag at the start and at the end, every gap, skip and failing second, and how many
// seconds match, how closely.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "fft/fft.h"

namespace {

constexpr long kRate = 44100;
constexpr double kMinimumCorrelation = 0.9;
constexpr double kMaximumLevelDb = 3.0;
// A recording this much quieter than the render there holds nothing to look for: lost.
constexpr double kLostDb = -20.0;
// Quieter than this (RMS, full scale 1) a second of the render is silence: nothing to follow.
constexpr double kSilence = 1e-3;
// Within a second the lag is where most of it sits; a change of more than a few samples is a
// gap or a skip.
constexpr long kSameLag = 4;
constexpr double kMinimumShare = 0.9;
constexpr int kMaximumFailingRun = 2;
constexpr double kMaximumLostSeconds = 1.0;

// The file's frames as the mean of their two channels, full scale 1; false if unreadable.
bool readMono(const char* path, std::vector<float>& mono) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::vector<int16_t> frame(2 * kRate);
    size_t got;
    while ((got = std::fread(frame.data(), 4, kRate, file)) > 0)
        for (size_t i = 0; i < got; ++i) mono.push_back((frame[2 * i] + frame[2 * i + 1]) / 65536.0f);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

struct Comparison {
    double correlation;  // normalised; 0 where either side is silent
    double levelDb;      // the recording's RMS over the render's
};

// ref[start, start + length) against the recording `lag` frames later; frames outside the
// recording count as silence.
Comparison compare(const std::vector<float>& ref, const std::vector<float>& rec, long start, long length, long lag) {
    double xy = 0, xx = 0, yy = 0;
    for (long i = 0; i < length; ++i) {
        const long j = start + lag + i;
        const double x = ref[start + i], y = j >= 0 && j < static_cast<long>(rec.size()) ? rec[j] : 0.0;
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    if (xx == 0 || yy == 0) return {0.0, -200.0};
    return {xy / std::sqrt(xx * yy), 10 * std::log10(yy / xx)};
}

double rms(const std::vector<float>& x, long start, long length) {
    double sum = 0;
    for (long i = start; i < start + length; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(length));
}

// The lag in [from, to) at which ref[start, start + length) correlates best with the
// recording, by FFT. Normalised by the recording's energy at each lag, so that a loud passage
// near a quiet second does not outweigh the quiet one where it is.
long bestLag(const std::vector<float>& ref, const std::vector<float>& rec, long start, long length, long from,
             long to) {
    const long span = to - from + length;
    size_t n = 1;
    while (n < static_cast<size_t>(span + length)) n <<= 1;
    std::vector<std::complex<double>> a(n), b(n);
    std::vector<double> energy(span + 1);  // energy[i]: the recording's sum of squares before span frame i
    for (long i = 0; i < length; ++i) a[i] = ref[start + i];
    for (long i = 0; i < span; ++i) {
        const long j = start + from + i;
        const double y = j >= 0 && j < static_cast<long>(rec.size()) ? rec[j] : 0.0;
        b[i] = y;
        energy[i + 1] = energy[i] + y * y;
    }
    fft(a, false);
    fft(b, false);
    for (size_t i = 0; i < n; ++i) b[i] *= std::conj(a[i]);
    fft(b, true);
    long best = 0;
    double bestScore = -1e300;
    for (long k = 0; k < to - from; ++k) {
        const double e = energy[k + length] - energy[k];
        if (e <= 0) continue;
        const double score = b[k].real() / std::sqrt(e);
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return from + best;
}

double ms(long frames) { return static_cast<double>(frames) * 1000.0 / kRate; }

}  // namespace

int main(int argc, char** argv) {
    const bool allowBreaks = argc == 4 && std::strcmp(argv[1], "--allow-breaks") == 0;
    if (argc != 3 && !allowBreaks) {
        std::fprintf(stderr, "usage: follow_song [--allow-breaks] REFERENCE.raw RECORDING.raw\n");
        return 2;
    }
    std::vector<float> ref, rec;
    for (const char* path : {argv[argc - 2], argv[argc - 1]})
        if (!readMono(path, path == argv[argc - 2] ? ref : rec)) {
            std::fprintf(stderr, "follow_song: cannot read %s\n", path);
            return 1;
        }
    if (rec.size() < ref.size()) {
        std::fprintf(stderr, "follow_song: the recording (%.1f s) is shorter than the song (%.1f s)\n",
                     static_cast<double>(rec.size()) / kRate, static_cast<double>(ref.size()) / kRate);
        return 1;
    }
    // The seconds of the render, the last one ending with the song.
    std::vector<long> starts;
    for (long start = 0; start + kRate <= static_cast<long>(ref.size()); start += kRate) starts.push_back(start);
    if (!starts.empty() && starts.back() + kRate < static_cast<long>(ref.size()))
        starts.push_back(static_cast<long>(ref.size()) - kRate);
    std::vector<long> heard;  // the seconds that are not silent
    for (long start : starts)
        if (rms(ref, start, kRate) >= kSilence) heard.push_back(start);
    if (heard.empty()) {
        std::fprintf(stderr, "follow_song: the render is silent\n");
        return 1;
    }

    // Where the song starts in the recording: the lag of the first of its first seconds that
    // matches there (a recording that lost the first is still followed from the start).
    long firstLag = 0;
    for (size_t k = 0; k < heard.size() && k < 10; ++k) {
        const long found = bestLag(ref, rec, heard[k], kRate, 0, 20 * kRate);
        if (k == 0) firstLag = found;
        if (compare(ref, rec, heard[k], kRate, found).correlation >= kMinimumCorrelation) {
            firstLag = found;
            break;
        }
    }
    long lag = firstLag;
    long matching = 0, lost = 0, breaks = 0;
    double lowestCorrelation = 1.0, widestLevelDb = 0.0;  // over the matching seconds
    int failingRun = 0, longestFailingRun = 0;
    for (long start : heard) {
        // Where the second matches at the lag of the one before, the sound held; elsewhere it
        // is looked for around there, unless the recording is all but silent there: lost.
        long found = lag;
        Comparison c = compare(ref, rec, start, kRate, lag);
        if (c.correlation < kMinimumCorrelation && c.levelDb > kLostDb) {
            found = bestLag(ref, rec, start, kRate, lag - kRate / 4, lag + kRate / 2);
            c = compare(ref, rec, start, kRate, found);
        }
        const double at = static_cast<double>(start) / kRate;
        if (c.correlation < kMinimumCorrelation || std::fabs(c.levelDb) > kMaximumLevelDb) {
            std::printf("at %.0f s of the song: no match (correlation %.4f, level %+.1f dB)\n", at, c.correlation,
                        c.levelDb);
            longestFailingRun = std::max(longestFailingRun, ++failingRun);
            continue;
        }
        failingRun = 0;
        ++matching;
        lowestCorrelation = std::min(lowestCorrelation, c.correlation);
        widestLevelDb = std::max(widestLevelDb, std::fabs(c.levelDb));
        if (std::labs(found - lag) > kSameLag) {
            std::printf("at %.0f s of the song: %s of %.1f ms\n", at, found > lag ? "gap" : "skip",
                        ms(std::labs(found - lag)));
            lost += std::labs(found - lag);
            ++breaks;
            lag = found;
        }
    }
    std::printf(
        "song found %.1f ms into the recording, %.1f ms at the end; %ld of %ld seconds match (correlation %.4f "
        "or more, level within %.2f dB); %ld gaps and skips, %.1f ms\n",
        ms(firstLag), ms(lag), matching, static_cast<long>(heard.size()), lowestCorrelation, widestLevelDb, breaks,
        ms(lost));
    if (!allowBreaks && (matching < static_cast<long>(heard.size()) || breaks > 0)) {
        std::fprintf(stderr, "follow_song: the recording is not the song, whole and unbroken\n");
        return 1;
    }
    if (static_cast<double>(matching) < kMinimumShare * static_cast<double>(heard.size()) ||
        longestFailingRun > kMaximumFailingRun) {
        std::fprintf(stderr, "follow_song: the recording is not the song\n");
        return 1;
    }
    if (static_cast<double>(lost) / kRate >= kMaximumLostSeconds) {
        std::fprintf(stderr, "follow_song: gaps and skips add up to %.1f ms\n", ms(lost));
        return 1;
    }
    return 0;
}
