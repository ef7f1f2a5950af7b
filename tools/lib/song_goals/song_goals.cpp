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

constexpr double kPi = 3.14159265358979323846;

double db(double power) { return 10.0 * std::log10(power + 1e-30); }

size_t frameAt(double seconds, int rate) { return static_cast<size_t>(seconds * rate); }

// Hann-windowed FFT frames of one size at half overlap over a stretch of samples.
class Spectra {
  public:
    explicit Spectra(size_t size) : size_(size), window_(size), bins_(size) {
        for (size_t i = 0; i < size; ++i) window_[i] = 0.5 - 0.5 * std::cos(2 * kPi * i / size);
    }

    // Calls `use(power)` with each whole frame's one-sided power spectrum in [from, to).
    template <typename Use>
    void frames(const std::vector<float>& mono, size_t from, size_t to, Use use) {
        const size_t hop = size_ / 2, end = std::min(to, mono.size());
        for (size_t start = from; start + size_ <= end; start += hop) {
            for (size_t i = 0; i < size_; ++i) bins_[i] = mono[start + i] * window_[i];
            fft(bins_, false);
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
    const size_t first = static_cast<size_t>(std::ceil(low / binHz));
    for (size_t b = first; b < power.size() && b * binHz < high; ++b) sum += power[b];
    return sum;
}

std::vector<float> monoOf(const TrackAudio& t) {
    std::vector<float> mono(t.left.size());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (t.left[i] + t.right[i]);
    return mono;
}

// Log-frequency bands of 40 Hz to 16 kHz in dB (floored at -100), frame by frame.
std::vector<std::vector<double>> spectrogram(const std::vector<float>& mono, size_t from, size_t to, int rate) {
    constexpr int kBands = 40;
    Spectra spectra(2048);
    const double binHz = static_cast<double>(rate) / spectra.size();
    std::vector<std::vector<double>> rows;
    spectra.frames(mono, from, to, [&](const std::vector<double>& power) {
        std::vector<double> row(kBands);
        for (int k = 0; k < kBands; ++k) {
            const double low = 40.0 * std::pow(400.0, static_cast<double>(k) / kBands);
            const double high = 40.0 * std::pow(400.0, static_cast<double>(k + 1) / kBands);
            row[static_cast<size_t>(k)] = std::max(-100.0, db(bandPower(power, binHz, low, high) / 1e6));
        }
        rows.push_back(row);
    });
    return rows;
}

// Pearson's correlation over every cell of two spectrograms of the same shape.
double correlation(std::vector<std::vector<double>> a, std::vector<std::vector<double>> b) {
    double ma = 0, mb = 0, n = 0;
    for (size_t r = 0; r < std::min(a.size(), b.size()); ++r)
        for (size_t k = 0; k < a[r].size(); ++k) ma += a[r][k], mb += b[r][k], n += 1;
    for (size_t r = 0; r < std::min(a.size(), b.size()); ++r)
        for (size_t k = 0; k < a[r].size(); ++k) a[r][k] -= ma / n, b[r][k] -= mb / n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t r = 0; r < std::min(a.size(), b.size()); ++r)
        for (size_t k = 0; k < a[r].size(); ++k)
            ab += a[r][k] * b[r][k], aa += a[r][k] * a[r][k], bb += b[r][k] * b[r][k];
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

// The largest mean square of both channels over 50 ms windows starting every 5 ms in [from, to - 50 ms].
double loudestWindow(const std::vector<double>& cumulative, int rate, double from, double to) {
    const size_t length = frameAt(0.05, rate), step = frameAt(0.005, rate);
    const size_t last = std::min(frameAt(to, rate), cumulative.size() - 1);
    double best = 0;
    for (size_t s = frameAt(from, rate); s + length <= last; s += step)
        best = std::max(best, (cumulative[s + length] - cumulative[s]) / (2.0 * static_cast<double>(length)));
    return best;
}

// The mean square of both channels over [from, to).
double meanSquare(const std::vector<double>& cumulative, int rate, double from, double to) {
    const size_t end = cumulative.size() - 1;
    const size_t a = std::min(frameAt(from, rate), end), b = std::min(frameAt(to, rate), end);
    return b > a ? (cumulative[b] - cumulative[a]) / (2.0 * static_cast<double>(b - a)) : 0.0;
}

}  // namespace

Figures measure(const std::vector<int16_t>& master, const std::vector<TrackAudio>& tracks, int rate) {
    Figures f;
    const size_t frames = master.size() / 2;
    std::vector<float> mix(frames);
    std::vector<double> cumulative(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) {
        const double l = master[2 * i] / 32768.0, r = master[2 * i + 1] / 32768.0;
        mix[i] = static_cast<float>(0.5 * (l + r));
        cumulative[i + 1] = cumulative[i] + l * l + r * r;
    }

    Spectra spectra(8192);
    const double binHz = static_cast<double>(rate) / spectra.size();
    for (int s = 0; s < kSectionCount; ++s) {
        Section section;
        section.from = kSectionStarts[s];
        section.to = s + 1 < kSectionCount ? kSectionStarts[s + 1] : kSongEnd;
        // A song shorter than the show leaves its last sections empty.
        const size_t to = std::min(frames, frameAt(section.to, rate)), from = std::min(to, frameAt(section.from, rate));
        section.loudness = integratedLoudness(std::vector<int16_t>(master.begin() + static_cast<long>(2 * from),
                                                                   master.begin() + static_cast<long>(2 * to)),
                                              rate);
        size_t silent = 0;
        for (size_t i = from; i < to; ++i) silent += master[2 * i] == 0 && master[2 * i + 1] == 0;
        section.silence = to > from ? static_cast<double>(silent) / static_cast<double>(to - from) : 0.0;
        double sub = 0, all = 0;
        spectra.frames(mix, from, to, [&](const std::vector<double>& power) {
            sub += bandPower(power, binHz, kSubLowHz, kSubHighHz);
            all += bandPower(power, binHz, kSubLowHz, rate / 2.0);
        });
        section.subShare = all > 0 ? sub / all : 0;
        f.sections.push_back(section);
    }

    // Each track's energy in the lead's band, section by section, scaled so that a full-scale
    // sine reads 0 dB: a Hann window keeps 3/8 of the energy, and one side of the spectrum half.
    const double scale = 1.0 / (spectra.size() * spectra.size() * 0.375 / 4.0);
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
            const double bandDb = db(count > 0 ? band / count : 0);
            section.trackBandDb.push_back(bandDb);
            if (static_cast<int>(t) == kLeadTrack) {
                for (size_t i = from; i < to; ++i)
                    square += tracks[t].left[i] * tracks[t].left[i] + tracks[t].right[i] * tracks[t].right[i];
                section.leadPlays = to > from && db(square / (2.0 * static_cast<double>(to - from))) > -40.0;
                section.leadBandDb = bandDb;
            } else if (section.loudestOther < 0 || bandDb > section.otherBandDb) {
                section.loudestOther = static_cast<int>(t);
                section.otherBandDb = bandDb;
            }
        }
    }

    for (double line = 16; line <= 144; line += 16)
        f.accents.push_back({line, db(loudestWindow(cumulative, rate, line, line + 0.3)) -
                                       db(meanSquare(cumulative, rate, line - 2.0, line))});

    f.newIdeaCorrelation = correlation(spectrogram(mix, frameAt(64, rate), frameAt(80, rate), rate),
                                       spectrogram(mix, frameAt(32, rate), frameAt(48, rate), rate));
    return f;
}

std::vector<Goal> goals(const Figures& f) {
    std::vector<Goal> out;
    char what[96];
    auto section = [&](double from) -> const Section& {
        for (const Section& s : f.sections)
            if (s.from == from) return s;
        return f.sections.front();
    };
    const double drop = section(16).loudness - section(10).loudness;
    out.push_back({"the drop (16-32 s) over the sting (10-12 s), LU, at least 0", drop, drop >= 0});
    for (const Section& s : f.sections) {
        if (s.from < 16 || s.from >= 144) continue;
        std::snprintf(what, sizeof what, "%g-%g s loudness, LUFS, at least -17", s.from, s.to);
        out.push_back({what, s.loudness, s.loudness >= -17.0});
        std::snprintf(what, sizeof what, "%g-%g s sub-bass share, %%, at least 8", s.from, s.to);
        out.push_back({what, 100 * s.subShare, s.subShare >= 0.08});
        if (s.leadPlays) {
            const double margin = s.leadBandDb - s.otherBandDb;
            std::snprintf(what, sizeof what, "%g-%g s lead over the loudest other track in its band, dB, at least 3",
                          s.from, s.to);
            out.push_back({what, margin, margin >= 3.0});
        }
    }
    for (const Section& s : f.sections) {
        if (s.from >= 144) continue;
        std::snprintf(what, sizeof what, "%g-%g s digital silence, %%, at most 10", s.from, s.to);
        out.push_back({what, 100 * s.silence, s.silence <= 0.10});
    }
    for (const Accent& a : f.accents) {
        std::snprintf(what, sizeof what, "accent at %g s, dB, at least 3", a.line);
        out.push_back({what, a.db, a.db >= 3.0});
    }
    out.push_back({"64-80 s against 32-48 s, spectrogram correlation, below 0.9", f.newIdeaCorrelation,
                   f.newIdeaCorrelation < 0.9});
    return out;
}

std::string sectionTable(const Figures& f, const char* const* trackNames) {
    std::string out =
        "| Section | Loudness (LUFS) | Sub-bass 20-100 Hz | Digital silence | Accent on its line | "
        "Lead in 0.5-3 kHz over the loudest other |\n|---|---|---|---|---|---|\n";
    char row[256];
    for (const Section& s : f.sections) {
        std::string accent = "", lead = "no lead";
        for (const Accent& a : f.accents)
            if (a.line == s.from) std::snprintf(row, sizeof row, "%+.1f dB", a.db), accent = row;
        if (s.leadPlays) {
            std::snprintf(row, sizeof row, "%+.1f dB (%s)", s.leadBandDb - s.otherBandDb, trackNames[s.loudestOther]);
            lead = row;
        }
        std::snprintf(row, sizeof row, "| %g-%g s | %.1f | %.1f %% | %.1f %% | %s | %s |\n", s.from, s.to, s.loudness,
                      100 * s.subShare, 100 * s.silence, accent.c_str(), lead.c_str());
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
    const size_t tracks = f.sections.empty() ? 0 : f.sections.front().trackBandDb.size();
    for (size_t t = 0; t < tracks; ++t) {
        out += std::string("| ") + trackNames[t] + " |";
        for (const Section& s : f.sections) {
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
