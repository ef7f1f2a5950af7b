// Spectra are Hann-windowed FFT frames at half overlap, whose powers sum to the energy of the
// stretch; loudness is the integrated loudness of each stretch on its own.
#include "song_goals/song_goals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

#include "fft/fft.h"
#include "offline_render/sound_measures.h"

namespace song_goals {
namespace {

// Measures a rendered song and judges the figures against fixed musical targets. measure() fills
// one Figures from the master and the separate tracks; goals(), sectionTable() and
// trackBandTable() only read it, so measure() comes first. Levels come from running sums of
// squares, which give the mean square of a stretch by one subtraction, and frequency content comes
// from Spectra. Stretches are given in seconds, turned into frames by frameAt() and cut at the end
// of the audio, so a short song yields empty stretches rather than reads past the end.
constexpr double kPi = 3.14159265358979323846;

// The tiny offset keeps the logarithm finite: zero power reads -300 dB, which falls under the
// silence thresholds below, and two silent levels differ by 0 dB.
double db(double power) { return 10.0 * std::log10(power + 1e-30); }

// Rounds down to a whole frame: 0.005 s at 44100 Hz is 220.5, so 220. Times must not be negative,
// since the result is unsigned.
size_t frameAt(double seconds, int rate) { return static_cast<size_t>(seconds * rate); }

// Hann-windowed FFT frames of one size at half overlap over a stretch of samples.
class Spectra {
  public:
    explicit Spectra(size_t size) : size_(size), window_(size), bins_(size) {
        // Dividing by `size` rather than `size - 1` gives the periodic Hann window, whose copies
        // half a window apart add up to exactly 1.
        for (size_t i = 0; i < size; ++i) window_[i] = 0.5 - 0.5 * std::cos(2 * kPi * i / size);
    }

    // Calls `use(power)` with each whole frame's one-sided power spectrum in [from, to).
    template <typename Use>
    void frames(const std::vector<float>& mono, size_t from, size_t to, Use use) {
        // A frame that would cross the end is dropped, so a stretch shorter than one window never
        // calls `use` and callers must cope with no frames. 16 s at 44.1 kHz with a size of 8192
        // gives 171 frames.
        const size_t hop = size_ / 2, end = std::min(to, mono.size());
        for (size_t start = from; start + size_ <= end; start += hop) {
            for (size_t i = 0; i < size_; ++i) bins_[i] = mono[start + i] * window_[i];
            // The transform overwrites `bins_`, which is why the windowed samples are written
            // afresh for each frame.
            fft(bins_, false);
            // Only bins below half the sample rate are kept, and their power is not doubled for
            // the mirrored half. The buffer is reused by the next frame, so `use` must copy
            // whatever it wants to keep.
            power_.resize(size_ / 2);
            for (size_t b = 0; b < size_ / 2; ++b) power_[b] = std::norm(bins_[b]);
            use(power_);
        }
    }

    size_t size() const { return size_; }

  private:
    size_t size_;
    std::vector<double> window_, power_;
    std::vector<std::complex<double>> bins_;
};

double bandPower(const std::vector<double>& power, double binHz, double low, double high) {
    double sum = 0;
    // A bin belongs to the band when its centre lies in [low, high), so neighbouring bands share
    // no bin. With 5.38 Hz bins, 40-80 Hz takes bins 8 to 14 (43.1 to 75.4 Hz). A band narrower
    // than a bin may hold none and sum to 0.
    const size_t first = static_cast<size_t>(std::ceil(low / binHz));
    for (size_t b = first; b < power.size() && b * binHz < high; ++b) sum += power[b];
    return sum;
}

std::vector<float> monoOf(const TrackAudio& t) {
    std::vector<float> mono(t.left.size());
    // Halving the sum keeps two full-scale channels within full scale; opposite signals cancel.
    // The right channel is read at the left one's length, so both must be equally long.
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (t.left[i] + t.right[i]);
    return mono;
}

// Log-frequency bands of 40 Hz to 16 kHz in dB (floored at -100), frame by frame.
std::vector<std::vector<double>> spectrogram(const std::vector<float>& mono, size_t from, size_t to, int rate) {
    constexpr int kBands = 40;
    // Shorter frames than measure() uses for its band shares: about 46 ms at 44.1 kHz, which
    // follows changes in time more closely at the cost of 21.5 Hz bins.
    Spectra spectra(2048);
    const double binHz = static_cast<double>(rate) / spectra.size();
    std::vector<std::vector<double>> rows;
    spectra.frames(mono, from, to, [&](const std::vector<double>& power) {
        std::vector<double> row(kBands);
        for (int k = 0; k < kBands; ++k) {
            // The edges rise by a constant ratio, 400^(1/40) or about 1.16, from 40 Hz to 40 * 400
            // = 16000 Hz: the first band is 40-46.5 Hz, the next 46.5-54 Hz.
            const double low = 40.0 * std::pow(400.0, static_cast<double>(k) / kBands);
            const double high = 40.0 * std::pow(400.0, static_cast<double>(k + 1) / kBands);
            // The floor keeps empty cells from swamping the correlation with -300 dB. At 44.1 kHz
            // the second band holds no bin and sits at the floor in every row. The division shifts
            // all cells alike, so it matters only for where the floor cuts in.
            row[static_cast<size_t>(k)] = std::max(-100.0, db(bandPower(power, binHz, low, high) / 1e6));
        }
        rows.push_back(row);
    });
    return rows;
}

// Pearson's correlation over every cell of two spectrograms of the same shape.
double correlation(std::vector<std::vector<double>> a, std::vector<std::vector<double>> b) {
    // The spectrograms are taken by value because their means are subtracted in place below. Only
    // rows that both have are compared.
    double ma = 0, mb = 0, n = 0;
    for (size_t r = 0; r < std::min(a.size(), b.size()); ++r)
        for (size_t k = 0; k < a[r].size(); ++k) ma += a[r][k], mb += b[r][k], n += 1;
    for (size_t r = 0; r < std::min(a.size(), b.size()); ++r)
        for (size_t k = 0; k < a[r].size(); ++k) a[r][k] -= ma / n, b[r][k] -= mb / n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t r = 0; r < std::min(a.size(), b.size()); ++r)
        for (size_t k = 0; k < a[r].size(); ++k)
            ab += a[r][k] * b[r][k], aa += a[r][k] * a[r][k], bb += b[r][k] * b[r][k];
    // Without rows or without variation there is nothing to correlate, and the two count as
    // identical. A song that ends before 64 s therefore reads 1.0 and misses the "below 0.9" goal.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

// The largest mean square of both channels over 50 ms windows starting every 5 ms in [from, to - 50 ms].
double loudestWindow(const std::vector<double>& cumulative, int rate, double from, double to) {
    const size_t length = frameAt(0.05, rate), step = frameAt(0.005, rate);
    // The running sums hold one entry more than there are frames, so the last index is the frame
    // count. A window must end by it; if none fits, the result stays 0.
    const size_t last = std::min(frameAt(to, rate), cumulative.size() - 1);
    double best = 0;
    // The sums cover both channels, hence the division by twice the length: two channels at a
    // constant full scale give 1.0, or 0 dB.
    for (size_t s = frameAt(from, rate); s + length <= last; s += step)
        best = std::max(best, (cumulative[s + length] - cumulative[s]) / (2.0 * static_cast<double>(length)));
    return best;
}

// The mean square of both channels over [from, to).
double meanSquare(const std::vector<double>& cumulative, int rate, double from, double to) {
    const size_t end = cumulative.size() - 1;
    // Both ends are clamped, so a stretch that runs over the end is averaged over the frames that
    // exist, and one wholly past it returns 0, which db() turns into -300.
    const size_t a = std::min(frameAt(from, rate), end), b = std::min(frameAt(to, rate), end);
    return b > a ? (cumulative[b] - cumulative[a]) / (2.0 * static_cast<double>(b - a)) : 0.0;
}

// Running sums of a track's squared samples, both channels, for mean squares of any stretch.
std::vector<double> cumulativeSquares(const TrackAudio& t) {
    // Entry i is the sum of all frames before i, with a leading 0, so [a, b) is `out[b] - out[a]`
    // with no special case at the start. Doubles keep small squares from being lost in a large
    // running total.
    std::vector<double> out(t.left.size() + 1, 0.0);
    for (size_t i = 0; i < t.left.size(); ++i)
        out[i + 1] = out[i] + double(t.left[i]) * t.left[i] + double(t.right[i]) * t.right[i];
    return out;
}

// Integrated loudness of [from, to) of the master on its own.
double stretchLoudness(const std::vector<int16_t>& master, int rate, double from, double to) {
    const size_t frames = master.size() / 2;
    // The end is clamped first and the start against it, so the range can be empty but never
    // reversed. Indices are doubled afterwards because the samples are interleaved in pairs.
    const size_t b = std::min(frames, frameAt(to, rate)), a = std::min(b, frameAt(from, rate));
    // The stretch is copied out so that the loudness measure sees nothing of the music around it.
    return integratedLoudness(
        std::vector<int16_t>(master.begin() + static_cast<long>(2 * a), master.begin() + static_cast<long>(2 * b)),
        rate);
}

// The pad's 50 ms levels (every 10 ms) against their mean in each bar it holds a chord
// through (every level at -50 dBFS or more), from 0.5
// s into the bar, past a new chord's attack, to 0.25 s before its end, before a release:
// the worst bar's 5th or 95th percentile, whichever lies further from its mean.
void padSwing(const std::vector<double>& pad, int rate, Figures* f) {
    // Bars last 2 s, so this visits 72 of them, starting at 0 to 142 s.
    for (double bar = 0; bar + 2 <= 144; bar += 2) {
        const double from = bar + 0.5, to = bar + 1.75;
        const double mean = meanSquare(pad, rate, from, to);
        if (db(mean) < -50) continue;
        std::vector<double> levels;
        // The small tolerance admits the last window although repeated adding of 0.01 leaves `t`
        // slightly off. The 1.25 s stretch gives 121 windows, each stored relative to the bar's
        // mean.
        for (double t = from; t + 0.05 <= to + 1e-9; t += 0.01)
            levels.push_back(db(meanSquare(pad, rate, t, t + 0.05)) - db(mean));
        // A chord that starts or stops inside the stretch is not held through it.
        if (*std::min_element(levels.begin(), levels.end()) + db(mean) < -50) continue;
        std::sort(levels.begin(), levels.end());
        // Of 121 sorted levels these are indices 6 and 114, so the six lowest and six highest are
        // passed over and a brief spike or dip does not decide the figure.
        const double low = levels[levels.size() / 20], high = levels[levels.size() * 19 / 20];
        // A dip is negative, so its sign is turned: -3 dB and +2 dB make a swing of 3.
        const double swing = std::max(-low, high);
        // Only a larger swing replaces the stored one, so of equal bars the earliest is reported.
        if (swing > f->padSwingDb) f->padSwingDb = swing, f->padSwingAt = bar;
    }
}

// Second by second, the lead's strongest partial against the choir's partials (the local
// maxima of its spectrum) 2 to 10 Hz from it and within 10 dB of it: those two beat.
void choirBeating(const std::vector<float>& lead, const std::vector<float>& choir, int rate, Figures* f) {
    constexpr size_t kSize = 65536;  // a second zero-padded: bins of 0.67 Hz at 44.1 kHz
    const size_t second = static_cast<size_t>(rate);
    // The transform must hold a whole second of samples. At higher rates the beating figures keep
    // their defaults.
    if (second > kSize) return;
    std::vector<double> window(second);
    // The window spans the second of audio, not the padding. Its main lobe reaches 2 Hz to either
    // side, and padding only places bins more finely; it does not separate closer partials.
    for (size_t i = 0; i < second; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * kPi * i / second);
    auto spectrum = [&](const std::vector<float>& mono, size_t start) {
        std::vector<std::complex<double>> bins(kSize);
        // The bins are new and zero on every call, so whatever lies beyond the second stays as
        // padding.
        for (size_t i = 0; i < second && start + i < mono.size(); ++i) bins[i] = mono[start + i] * window[i];
        fft(bins, false);
        std::vector<double> power(kSize / 2);
        for (size_t b = 0; b < power.size(); ++b) power[b] = std::norm(bins[b]);
        return power;
    };
    const double binHz = static_cast<double>(rate) / kSize;
    // The window's samples sum to half its length, and a real sine splits evenly between positive
    // and negative frequencies. At 44.1 kHz a full-scale sine therefore peaks at 11025 squared.
    const double fullScaleSine = (second * 0.5 / 2) * (second * 0.5 / 2);  // a Hann window's peak, one side
    // Only whole seconds that both tracks have are examined; a remainder at the end is left out.
    for (size_t start = 0; start + second <= lead.size() && start + second <= choir.size(); start += second) {
        const std::vector<double> l = spectrum(lead, start);
        const size_t peak = static_cast<size_t>(std::max_element(l.begin(), l.end()) - l.begin());
        if (db(l[peak] / fullScaleSine) < -60) continue;  // the lead rests
        const std::vector<double> c = spectrum(choir, start);
        bool beats = false;
        for (size_t b = 1; b + 1 < c.size() && !beats; ++b) {
            const double apart = std::fabs((static_cast<double>(b) - static_cast<double>(peak)) * binHz);
            // At 44.1 kHz the 2 to 10 Hz gap means 3 to 14 bins: a choir partial at 444 Hz beats
            // against a lead at 440 Hz, while a unison does not count. Both spectra share window
            // and size, so their raw powers compare directly.
            beats = apart >= 2 && apart <= 10 && c[b] >= c[b - 1] && c[b] >= c[b + 1] && db(c[b]) >= db(l[peak]) - 10;
        }
        if (!beats) continue;
        // The counter is tested before it is raised, so only the first beating second records its
        // time.
        if (f->beatingSeconds++ == 0) f->firstBeatingAt = static_cast<double>(start) / rate;
    }
}

// The lead's longest stretch in 40-128 s with every 100 ms under -50 dBFS.
void leadRest(const std::vector<double>& lead, int rate, Figures* f) {
    // `restFrom` is the end of the last loud slice. Each quiet slice lengthens the rest, a loud
    // one resets it to zero length: with the last sound ending at 50 s and the next at 62 s, the
    // rest is 12 s from 50.
    double restFrom = 40;
    // The tolerance keeps rounding in `t` from adding a slice past 128 s. Slices beyond the
    // track's end read as silence and so count as rest.
    for (double t = 40; t < 128 - 1e-9; t += 0.1) {
        if (db(meanSquare(lead, rate, t, t + 0.1)) >= -50) restFrom = t + 0.1;
        if (t + 0.1 - restFrom > f->leadRest) f->leadRest = t + 0.1 - restFrom, f->leadRestAt = restFrom;
    }
}

// Whether a track starts a sound within 30 ms of `at`: a 5 ms window at -40 dBFS or more
// and 9 dB or more over the 20 ms before it.
bool onsetNear(const std::vector<double>& track, int rate, double at) {
    // Tries 1 ms steps on both sides of `at`. The earliest window looks back to 55 ms before `at`,
    // so `at` must be no smaller than that.
    for (double t = at - 0.03; t <= at + 0.03 + 1e-9; t += 0.001) {
        // A 5 ms gap separates the two windows, which keeps the start of a gradual attack out of
        // the level it is compared with. After silence, `before` is -300 dB and the -40 dBFS limit
        // alone decides.
        const double now = meanSquare(track, rate, t, t + 0.005),
                     before = meanSquare(track, rate, t - 0.025, t - 0.005);
        if (db(now) >= -40 && db(now) >= db(before) + 9) return true;
    }
    return false;
}

}  // namespace

// The sections must be filled before the track loop, which adds its levels to them. Whole-song
// figures follow, and those that need particular tracks come last, after a check that the tracks
// exist.
Figures measure(const std::vector<int16_t>& master, const std::vector<TrackAudio>& tracks, int rate) {
    Figures f;
    const size_t frames = master.size() / 2;
    std::vector<float> mix(frames);
    std::vector<double> cumulative(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) {
        const double l = master[2 * i] / 32768.0, r = master[2 * i + 1] / 32768.0;
        mix[i] = static_cast<float>(0.5 * (l + r));
        // Laid out like the result of cumulativeSquares(), so the same level functions serve the
        // master and the tracks.
        cumulative[i + 1] = cumulative[i] + l * l + r * r;
    }

    // One size serves the sections and the tracks, so `binHz` and `scale` hold for both. At 44.1
    // kHz the bins are 5.38 Hz wide, which puts 15 of them in the 20-100 Hz band.
    Spectra spectra(8192);
    const double binHz = static_cast<double>(rate) / spectra.size();
    for (int s = 0; s < kSectionCount; ++s) {
        Section section;
        section.from = kSectionStarts[s];
        section.to = s + 1 < kSectionCount ? kSectionStarts[s + 1] : kSongEnd;
        // A song shorter than the show leaves its last sections empty.
        const size_t to = std::min(frames, frameAt(section.to, rate)), from = std::min(to, frameAt(section.from, rate));
        section.loudness = stretchLoudness(master, rate, section.from, section.to);
        size_t silent = 0;
        // Counts frames whose two samples are exactly zero; a very quiet tail does not count.
        for (size_t i = from; i < to; ++i) silent += master[2 * i] == 0 && master[2 * i + 1] == 0;
        section.silence = to > from ? static_cast<double>(silent) / static_cast<double>(to - from) : 0.0;
        double sub = 0, all = 0, low = 0, lowMid = 0;
        // The powers are summed over the frames and not averaged, since only ratios of these sums
        // are used.
        spectra.frames(mix, from, to, [&](const std::vector<double>& power) {
            sub += bandPower(power, binHz, kSubLowHz, kSubHighHz);
            // The total starts at the sub band's lower edge, so a constant offset or rumble under
            // 20 Hz affects neither side of the share.
            all += bandPower(power, binHz, kSubLowHz, rate / 2.0);
            low += bandPower(power, binHz, 40, 80);
            lowMid += bandPower(power, binHz, 160, 320);
        });
        section.subShare = all > 0 ? sub / all : 0;
        section.lowEndDb = db(low) - db(lowMid);
        f.sections.push_back(section);
    }

    // Each track's energy in the lead's band, section by section, scaled so that a full-scale
    // sine reads 0 dB: a Hann window keeps 3/8 of the energy, and one side of the spectrum half.
    const double scale = 1.0 / (spectra.size() * spectra.size() * 0.375 / 4.0);
    // The last entry is the master and is left out. Writing `t + 1 <` instead of subtracting keeps
    // an empty list from wrapping the unsigned size.
    for (size_t t = 0; t + 1 < tracks.size(); ++t) {
        const std::vector<float> mono = monoOf(tracks[t]);
        for (Section& section : f.sections) {
            const size_t to = std::min(mono.size(), frameAt(section.to, rate));
            const size_t from = std::min(to, frameAt(section.from, rate));
            double band = 0, count = 0, square = 0;
            spectra.frames(mono, from, to, [&](const std::vector<double>& power) {
                band += bandPower(power, binHz, kLeadBandLowHz, kLeadBandHighHz) * scale;
                count += 1;
            });
            // With no whole frame the mean is taken as 0, giving -300 dB, which trackBandTable()
            // leaves blank.
            const double bandDb = db(count > 0 ? band / count : 0);
            // One level is added per track in track order, so the index in `trackBandDb` is the
            // track number; the tables depend on that.
            section.trackBandDb.push_back(bandDb);
            if (static_cast<int>(t) == kLeadTrack) {
                for (size_t i = from; i < to; ++i)
                    square += tracks[t].left[i] * tracks[t].left[i] + tracks[t].right[i] * tracks[t].right[i];
                section.leadPlays = to > from && db(square / (2.0 * static_cast<double>(to - from))) > -40.0;
                section.leadBandDb = bandDb;
            } else if (section.loudestOther < 0 || bandDb > section.otherBandDb) {
                // The test for a negative index lets the first rival in at any level.
                // `otherBandDb` starts at 0, so without it tracks below 0 dB would never be
                // chosen.
                section.loudestOther = static_cast<int>(t);
                section.otherBandDb = bandDb;
            }
        }
    }

    // Nine lines, each setting a 50 ms peak level against the average of the 2 s before it, so
    // steady sound reads near 0 dB.
    for (double line = 16; line <= 144; line += 16)
        f.accents.push_back({line, db(loudestWindow(cumulative, rate, line, line + 0.3)) -
                                       db(meanSquare(cumulative, rate, line - 2.0, line))});

    // Both stretches last 16 s, so in a full-length song their spectrograms have the same number
    // of rows.
    f.newIdeaCorrelation = correlation(spectrogram(mix, frameAt(64, rate), frameAt(80, rate), rate),
                                       spectrogram(mix, frameAt(32, rate), frameAt(48, rate), rate));

    f.integrated = integratedLoudness(master, rate);
    f.truePeakDb = std::max(measureChannel(master, 0).truePeakDb, measureChannel(master, 1).truePeakDb);
    f.loudnessRange = loudnessRange(master, rate);
    for (int s = 0; s < 4; ++s) f.countIn[s] = stretchLoudness(master, rate, 12 + s, 13 + s);
    f.impactDb = stretchLoudness(master, rate, 64, 72) - stretchLoudness(master, rate, 56, 64);
    f.endDb = db(meanSquare(cumulative, rate, 151, 152));
    // The lead has the highest track number used below, so this one check covers the pad, kick,
    // snare and choir too. With fewer tracks their figures keep the defaults.
    if (tracks.size() <= static_cast<size_t>(kLeadTrack)) return f;
    padSwing(cumulativeSquares(tracks[kPadTrack]), rate, &f);
    choirBeating(monoOf(tracks[kLeadTrack]), monoOf(tracks[kChoirTrack]), rate, &f);
    leadRest(cumulativeSquares(tracks[kLeadTrack]), rate, &f);
    const std::vector<double> kick = cumulativeSquares(tracks[kKickTrack]),
                              snare = cumulativeSquares(tracks[kSnareTrack]);
    // Visits 32 pops, from 64 to 79.5 s. Halves are exact in binary, so the loop needs no
    // tolerance. A pop counts once even if both drums hit.
    for (double pop = 64; pop < 80; pop += 0.5, ++f.pops)
        f.popsCovered += onsetNear(kick, rate, pop) || onsetNear(snare, rate, pop);
    return f;
}

std::vector<Goal> goals(const Figures& f) {
    std::vector<Goal> out;
    // Longer texts are cut to fit by snprintf. add() copies the text into a string, so the buffer
    // can be used again at once.
    char what[112];
    // Exact comparison works because the starts are copied unchanged from whole-number constants.
    // An unknown start falls back to the first section, so `f.sections` must not be empty.
    auto section = [&](double from) -> const Section& {
        for (const Section& s : f.sections)
            if (s.from == from) return s;
        return f.sections.front();
    };
    auto add = [&](const std::string& text, double figure, bool holds) { out.push_back({text, figure, holds}); };

    // The arc.
    add("integrated loudness, LUFS, -14 +- 1", f.integrated, std::fabs(f.integrated + 14) <= 1);
    add("true peak, dBTP, at most -1", f.truePeakDb, f.truePeakDb <= -1);
    add("loudness range, LU, at least 5", f.loudnessRange, f.loudnessRange >= 5);
    const double drop = section(16).loudness;
    add("the intro (0-10 s) under the drop (16-32 s), LU, at least 4", drop - section(0).loudness,
        drop - section(0).loudness >= 4);
    add("the drop over the sting (10-12 s), LU, at least 0", drop - section(10).loudness,
        drop - section(10).loudness >= 0);
    add("the drop over the count-in (12-16 s), LU, at least 3", drop - section(12).loudness,
        drop - section(12).loudness >= 3);
    // Starting at 0 means a count-in that never falls reports 0. Levels of -20, -18, -19 and -15
    // report 1, from the second to the third, and fail.
    double fall = 0;
    for (int s = 1; s < 4; ++s) fall = std::max(fall, f.countIn[s - 1] - f.countIn[s]);
    std::snprintf(what, sizeof what,
                  "the count-in (%.1f, %.1f, %.1f, %.1f LUFS a second), the most one falls, LU, at most 0",
                  f.countIn[0], f.countIn[1], f.countIn[2], f.countIn[3]);
    add(what, fall, fall <= 0);
    add("the count-in, 15-16 s over 12-13 s, LU, at least 3", f.countIn[3] - f.countIn[0],
        f.countIn[3] - f.countIn[0] >= 3);
    add("the impact, 64-72 s over the build's 56-64 s, LU, at least 1", f.impactDb, f.impactDb >= 1);
    const Section* loudest = nullptr;
    // On a tie the earlier section stays. The pointer refers into `f.sections`, which does not
    // change here.
    for (const Section& s : f.sections)
        if (s.from >= 16 && s.from < 144 && (loudest == nullptr || s.loudness > loudest->loudness)) loudest = &s;
    add("the loudest 16 s section starts at 80 or 128 s", loudest ? loudest->from : 0,
        loudest != nullptr && (loudest->from == 80 || loudest->from == 128));
    const double breakdown = section(80).loudness - std::min(section(96).loudness, section(112).loudness);
    add("the breakdown, 80-96 s over the quieter of 96-112 and 112-128 s, LU, at least 2", breakdown, breakdown >= 2);

    // The mix, section by section.
    for (const Section& s : f.sections) {
        if (s.from < 16 || s.from >= 144) continue;
        std::snprintf(what, sizeof what, "%g-%g s sub-bass share, %%, at least 8", s.from, s.to);
        // The figure is shown in percent but tested as a share: 0.08 prints as 8.
        add(what, 100 * s.subShare, s.subShare >= 0.08);
        // Sections where the lead is silent get no line, so the number of goals depends on the
        // render.
        if (s.leadPlays) {
            const double margin = s.leadBandDb - s.otherBandDb;
            std::snprintf(what, sizeof what, "%g-%g s lead over the loudest other track in its band, dB, at least 3",
                          s.from, s.to);
            add(what, margin, margin >= 3.0);
        }
    }
    for (double from : {16, 32, 64, 80, 128}) {
        std::snprintf(what, sizeof what, "%g-%g s 40-80 Hz over 160-320 Hz, dB, at least -3", from, from + 16);
        add(what, section(from).lowEndDb, section(from).lowEndDb >= -3);
    }
    std::snprintf(what, sizeof what, "the pad's swing about its mean (worst in the bar at %g s), dB, at most 4",
                  f.padSwingAt);
    add(what, f.padSwingDb, f.padSwingDb <= 4);
    std::snprintf(what, sizeof what, "seconds where a choir partial beats against the lead (first at %g s), none",
                  f.firstBeatingAt);
    add(what, f.beatingSeconds, f.beatingSeconds == 0);
    for (const Section& s : f.sections) {
        if (s.from >= 144) continue;
        std::snprintf(what, sizeof what, "%g-%g s digital silence, %%, at most 10", s.from, s.to);
        add(what, 100 * s.silence, s.silence <= 0.10);
    }

    // Accents, the new idea, the hook, the bursts and the end.
    for (const Accent& a : f.accents) {
        std::snprintf(what, sizeof what, "accent at %g s, dB, at least 3", a.line);
        add(what, a.db, a.db >= 3.0);
    }
    add("64-80 s against 32-48 s, spectrogram correlation, below 0.9", f.newIdeaCorrelation,
        f.newIdeaCorrelation < 0.9);
    std::snprintf(what, sizeof what, "the lead's longest rest in 40-128 s (from %g s), s, at least 12", f.leadRestAt);
    add(what, f.leadRest, f.leadRest >= 12);
    add("the lead back in 128-144 s", section(128).leadPlays, section(128).leadPlays);
    // When measure() stopped early for want of tracks there are no pops; coverage is then 0 and
    // the goal fails instead of dividing by zero.
    const double covered = f.pops > 0 ? static_cast<double>(f.popsCovered) / f.pops : 0;
    add("the half-second pops in 64-80 s with a kick or snare within 30 ms, %, at least 75", 100 * covered,
        covered >= 0.75);
    add("the last chord in 151-152 s, dBFS, at least -36", f.endDb, f.endDb >= -36);
    return out;
}

std::string sectionTable(const Figures& f, const char* const* trackNames) {
    std::string out =
        "| Section | Loudness (LUFS) | Sub-bass 20-100 Hz | 40-80 over 160-320 Hz | Digital silence | "
        "Accent on its line | Lead in 0.5-3 kHz over the loudest other |\n|---|---|---|---|---|---|---|\n";
    // The buffer serves the accent, the lead and the whole row in turn. The first two are copied
    // into strings before the next use overwrites them.
    char row[256];
    for (const Section& s : f.sections) {
        std::string accent = "", lead = "no lead";
        for (const Accent& a : f.accents)
            if (a.line == s.from) std::snprintf(row, sizeof row, "%+.1f dB", a.db), accent = row;
        if (s.leadPlays) {
            // `loudestOther` is a valid index here: the lead plays only if its track was measured,
            // and by then lower-numbered tracks had already set a rival. `trackNames` needs a name
            // for each track before the master.
            std::snprintf(row, sizeof row, "%+.1f dB (%s)", s.leadBandDb - s.otherBandDb, trackNames[s.loudestOther]);
            lead = row;
        }
        std::snprintf(row, sizeof row, "| %g-%g s | %.1f | %.1f %% | %+.1f dB | %.1f %% | %s | %s |\n", s.from, s.to,
                      s.loudness, 100 * s.subShare, s.lowEndDb, 100 * s.silence, accent.c_str(), lead.c_str());
        out += row;
    }
    return out;
}

std::string trackBandTable(const Figures& f, const char* const* trackNames) {
    std::string out = "| Track |", rule = "|---|";
    char cell[64];
    for (const Section& s : f.sections) {
        std::snprintf(cell, sizeof cell, " %g-%g s |", s.from, s.to);
        out += cell;
        rule += "---|";
    }
    out += "\n" + rule + "\n";
    // measure() adds the same number of levels to each section, so the first section's count holds
    // for all.
    const size_t tracks = f.sections.empty() ? 0 : f.sections.front().trackBandDb.size();
    for (size_t t = 0; t < tracks; ++t) {
        out += std::string("| ") + trackNames[t] + " |";
        for (const Section& s : f.sections) {
            // A track with no energy in the band reads about -300 dB; its cell stays empty but
            // keeps the column.
            if (s.trackBandDb[t] < -120)
                std::snprintf(cell, sizeof cell, " |");
            else
                std::snprintf(cell, sizeof cell, " %.1f |", s.trackBandDb[t]);
            out += cell;
        }
        out += "\n";
    }
    return out;
}

}  // namespace song_goals
