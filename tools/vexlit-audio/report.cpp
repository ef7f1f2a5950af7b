// The report: per-track audio from the render, drawn as spectrogram and level strips on one
// time axis (10 pixels a second) with the show's section lines, and the master's measures.
#include "report.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "capture/image.h"
#include "data/song.h"
#include "fft/fft.h"
#include "file_io/output_file.h"
#include "offline_render/song_render.h"
#include "offline_render/sound_measures.h"
#include "song_goals/song_goals.h"
#include "synth/device_kinds.h"

namespace {

// Sets both the audio per column (`rate / kPixelsPerSecond` samples) and the x of the section
// lines, which keeps the two aligned.
constexpr int kPixelsPerSecond = 10;
constexpr int kMargin = 100;  // left, for the track names
constexpr int kTop = 24;      // for the section times
// Section starts in seconds; those beyond the end of the song are not drawn.
constexpr double kSections[] = {0, 10, 12, 16, 32, 48, 64, 80, 96, 128, 144, 152};
// Matched to the render's tracks by position, with the master last, so the order here must follow
// the order of the tracks.
const char* const kTrackNames[] = {"bass", "pad", "kick", "snare", "hat", "bell", "choir", "lead", "master"};

// Points outside the image are dropped, so the drawing code may run past an edge without checking.
void setPixel(Image& image, int x, int y, const uint8_t c[4]) {
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
    uint8_t* p = image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    for (int i = 0; i < 4; ++i) p[i] = c[i];
}

// Black through blue, magenta and orange to pale yellow, for 0..1.
void heat(double t, uint8_t out[4]) {
    static const double stops[][3] = {{0, 0, 0}, {20, 20, 110}, {150, 30, 140}, {240, 120, 30}, {255, 250, 190}};
    t = std::clamp(t, 0.0, 1.0) * 4;
    // The cap at 3 keeps `stops[i + 1]` in range: t = 1 scales to 4, giving i = 3 and f = 1, which
    // is exactly the last stop. t = 0.5 scales to 2 and gives the middle stop.
    const int i = std::min(3, static_cast<int>(t));
    const double f = t - i;
    for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(stops[i][c] + (stops[i + 1][c] - stops[i][c]) * f);
    out[3] = 255;
}

// Each row takes its strip height plus a gap of 6 pixels. The strips and the labels compute their
// tops with the same `rowHeight + 6`, so a change to the gap has to be made in all of them.
Image canvas(int seconds, int rows, int rowHeight) {
    Image image(static_cast<uint32_t>(kMargin + seconds * kPixelsPerSecond + 8),
                static_cast<uint32_t>(kTop + rows * (rowHeight + 6)));
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = 24, image.rgba[i + 1] = 24, image.rgba[i + 2] = 28, image.rgba[i + 3] = 255;
    return image;
}

// Section lines over every strip, their times above, the track names on the left.
void annotate(Image& image, int rows, int rowHeight, int seconds) {
    const uint8_t line[4] = {255, 255, 255, 255}, text[4] = {220, 220, 220, 255};
    for (double s : kSections) {
        if (s > seconds) continue;
        const int x = kMargin + static_cast<int>(s * kPixelsPerSecond);
        // Every second pixel is set, which leaves the strip visible through the dotted line.
        for (int y = kTop - 4; y < static_cast<int>(image.height); y += 2) setPixel(image, x, y, line);
        char label[16];
        std::snprintf(label, sizeof label, "%g", s);
        drawLabel(image, label, x - 5, 4, 2, text);
    }
    for (int r = 0; r < rows; ++r)
        drawLabel(image, kTrackNames[r], 8, kTop + r * (rowHeight + 6) + rowHeight / 2 - 7, 2, text);
}

// Log-frequency rows from 40 Hz to 16 kHz, one column per 0.1 s, levels from -100 to -10 dB.
void spectrogramStrip(Image& image, const std::vector<float>& mono, int rate, int top, int height) {
    constexpr size_t kSize = 4096;
    std::vector<double> window(kSize);
    // A Hann window, zero at both ends, which keeps a loud tone from smearing over distant rows.
    for (size_t i = 0; i < kSize; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * i / (kSize - 1));
    const size_t hop = static_cast<size_t>(rate / kPixelsPerSecond);
    // Reused for every column: the transform replaces the samples with their spectrum, so all
    // entries are filled again each time.
    std::vector<std::complex<double>> bins(kSize);
    for (size_t column = 0; column * hop < mono.size(); ++column) {
        // The window sits around the middle of the column's audio. At 48 kHz a column is 4800
        // samples, so column 0 is centred on 2400 and reads 352 to 4447. Positions outside the
        // sound count as silence.
        const int64_t center = static_cast<int64_t>(column * hop + hop / 2);
        for (size_t i = 0; i < kSize; ++i) {
            const int64_t at = center - static_cast<int64_t>(kSize / 2) + static_cast<int64_t>(i);
            bins[i] =
                at >= 0 && at < static_cast<int64_t>(mono.size()) ? mono[static_cast<size_t>(at)] * window[i] : 0.0;
        }
        fft(bins, false);
        for (int y = 0; y < height; ++y) {
            // Row 0 lies just under 16 kHz and the last row just above 40 Hz; equal steps in y are
            // equal frequency ratios.
            const double hz = 40.0 * std::pow(16000.0 / 40.0, 1.0 - (y + 0.5) / height);
            const double bin = hz * kSize / rate;
            // The strongest bin in this pixel's band, so high rows do not thin out.
            const double nextHz = 40.0 * std::pow(16000.0 / 40.0, 1.0 - (y + 1.5) / height);
            double power = 0;
            // Runs from the bin of the row below to one past this row's own, so even the lowest
            // rows, narrower than a bin, look at two or more. Rows above half the sample rate find
            // no bins and stay black.
            for (size_t b = static_cast<size_t>(nextHz * kSize / rate);
                 b <= static_cast<size_t>(bin) + 1 && b < kSize / 2; ++b)
                power = std::max(power, std::norm(bins[b]));
            // A full-scale sine peaks at about kSize / 4 under this window, so dividing by kSize²
            // / 16 makes it read 0 dB. The tiny addend turns silence into -200 dB instead of the
            // logarithm of zero.
            const double db = 10 * std::log10(power / (kSize * kSize / 16.0) + 1e-20);
            uint8_t c[4];
            // Maps -100 dB to 0 and -10 dB to 1; `heat` clamps what lies outside.
            heat((db + 100) / 90, c);
            setPixel(image, kMargin + static_cast<int>(column), top + y, c);
        }
    }
}

// RMS level per 0.1 s from -60 to 0 dBFS as a filled curve, the peak as a brighter line.
void levelStrip(Image& image, const std::vector<float>& left, const std::vector<float>& right, int rate, int top,
                int height) {
    const size_t hop = static_cast<size_t>(rate / kPixelsPerSecond);
    const uint8_t fill[4] = {70, 130, 200, 255}, peakColor[4] = {250, 210, 90, 255}, grid[4] = {60, 60, 70, 255};
    // Grid lines at -60, -40, -20 and 0 dB go in first, so the filled curve covers them.
    for (int db = -60; db <= 0; db += 20)
        for (int x = kMargin; x < static_cast<int>(image.width) - 8; x += 3)
            setPixel(image, x, top + static_cast<int>((-db / 60.0) * (height - 1)), grid);
    for (size_t column = 0; column * hop < left.size(); ++column) {
        double sum = 0, peak = 0;
        // The last column may be shorter than a hop; the mean below divides by its real length,
        // which the loop condition keeps above zero.
        const size_t end = std::min(left.size(), (column + 1) * hop);
        for (size_t i = column * hop; i < end; ++i) {
            // Both channels go into one sum, hence the factor 2 in the divisor below.
            sum += left[i] * left[i] + right[i] * right[i];
            peak = std::max({peak, std::fabs(static_cast<double>(left[i])), std::fabs(static_cast<double>(right[i]))});
        }
        const double rms = std::sqrt(sum / (2.0 * static_cast<double>(end - column * hop)));
        auto rowOf = [&](double v) {
            // Zero has no logarithm, so it gets a level under the -60 dB floor and lands on the
            // bottom row. With a height of 48, -30 dB falls on row 23 of the strip.
            const double db = v > 0 ? 20 * std::log10(v) : -120;
            return top + static_cast<int>(std::clamp(-db / 60.0, 0.0, 1.0) * (height - 1));
        };
        const int x = kMargin + static_cast<int>(column);
        for (int y = rowOf(rms); y < top + height; ++y) setPixel(image, x, y, fill);
        // Drawn after the fill, which would otherwise hide it where peak and RMS share a row.
        setPixel(image, x, rowOf(peak), peakColor);
    }
}

}  // namespace

// Checks the outputs, renders once, draws both pictures, then prints the measures. The result is
// the tool's exit status: 1 for a failure or a missed goal, 0 otherwise. The pictures are written
// before the goals are judged, so a miss still leaves them on disk.
int writeReport(const std::string& songPath, int workers, const std::string& docsDir) {
    if (docsDir.empty()) {
        std::fprintf(stderr, "vexlit-audio: report needs --docs DIR\n");
        return 1;
    }
    std::string error;
    // Both paths are checked before the render, so an unusable directory is reported before the
    // long work starts.
    for (const char* name : {"song-spectrogram.png", "song-levels.png"})
        if (!file_io::checkOutput(docsDir + "/" + name, error)) {
            std::fprintf(stderr, "vexlit-audio: %s\n", error.c_str());
            return 1;
        }
    LoadedSong loaded;
    if (!loadSong(songPath, workers, &loaded, &error)) {
        std::fprintf(stderr, "vexlit-audio: %s\n", error.c_str());
        return 1;
    }
    const int rate = loaded.song->sampleRate();
    std::vector<int16_t> samples;
    RenderDetails details;
    const double speed = renderSong(*loaded.song, "report", &samples, &details);
    std::vector<TrackAudio>& tracks = details.tracks;
    // The master's strip shows what is heard: the 16-bit output.
    TrackAudio& master = tracks.back();
    for (size_t i = 0; i < master.left.size(); ++i) {
        // `samples` is interleaved, left first. Dividing by 32768 maps -32768 to -1.0 and 32767 to
        // just under 1.
        master.left[i] = samples[2 * i] / 32768.0f;
        master.right[i] = samples[2 * i + 1] / 32768.0f;
    }
    const int rows = static_cast<int>(tracks.size());
    // Rounded up so that a last partial second still has its columns: 152.3 s gives 153 seconds,
    // an image 100 + 1530 + 8 pixels wide.
    const int seconds = static_cast<int>(std::ceil(static_cast<double>(master.left.size()) / rate));

    const int spectrumHeight = 80, levelHeight = 48;
    Image spectrogram = canvas(seconds, rows, spectrumHeight), levels = canvas(seconds, rows, levelHeight);
    for (int r = 0; r < rows; ++r) {
        const TrackAudio& t = tracks[static_cast<size_t>(r)];
        std::vector<float> mono(t.left.size());
        // Sound in opposite phase on the two sides cancels in this average, so a track can look
        // dark here and still show a level in the other picture.
        for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (t.left[i] + t.right[i]);
        spectrogramStrip(spectrogram, mono, rate, kTop + r * (spectrumHeight + 6), spectrumHeight);
        levelStrip(levels, t.left, t.right, rate, kTop + r * (levelHeight + 6), levelHeight);
    }
    // Labels and section lines go on last, since the strips paint over whatever is beneath them.
    annotate(spectrogram, rows, spectrumHeight, seconds);
    annotate(levels, rows, levelHeight, seconds);
    for (const auto& [image, name] :
         {std::pair<Image*, const char*>{&spectrogram, "song-spectrogram.png"}, {&levels, "song-levels.png"}}) {
        if (!writePng(*image, docsDir + "/" + name, &error)) {
            std::fprintf(stderr, "vexlit-audio: %s\n", error.c_str());
            return 1;
        }
    }

    const double song = static_cast<double>(master.left.size()) / rate;
    std::printf("render speed: %.0fx real time with %d workers; the slowest chunk took %.2f %% of its duration\n",
                speed, workers, 100 * details.slowestChunkShare);
    std::printf("most voices sounding at once:");
    for (size_t d = 0; d < details.mostVoices.size(); ++d) {
        // Only instruments are listed; the number after `d` stays the device's index in the song,
        // so it can skip values.
        const DeviceKind* kind = deviceKind(loaded.song->deviceTypes[d]);
        if (kind != nullptr && kind->role == kInstrument) std::printf(" d%zu %d", d, details.mostVoices[d]);
    }
    std::printf("\n");
    // Stops before the master, whose figures come from the 16-bit samples further down.
    for (size_t t = 0; t + 1 < tracks.size(); ++t) {
        double peak = 0, sum = 0;
        for (size_t i = 0; i < tracks[t].left.size(); ++i) {
            peak = std::max({peak, std::fabs(double(tracks[t].left[i])), std::fabs(double(tracks[t].right[i]))});
            sum += tracks[t].left[i] + tracks[t].right[i];
        }
        // The small addend makes a silent track print -240 dBFS instead of minus infinity.
        std::printf("track %-6s peak %6.1f dBFS, DC %+.5f\n", kTrackNames[t], 20 * std::log10(peak + 1e-12),
                    sum / (2.0 * tracks[t].left.size()));
    }
    std::printf("integrated loudness: %.2f LUFS\n", integratedLoudness(samples, rate));
    for (int c = 0; c < 2; ++c) {
        const ChannelMeasures m = measureChannel(samples, c);
        std::printf("%s: true peak %.2f dBTP, %lld clipped samples, DC offset %.6f\n", c == 0 ? "left" : "right",
                    m.truePeakDb, static_cast<long long>(m.clippedSamples), m.dcOffset);
    }
    const QuietestWindow quiet = quietestWindow(samples, rate, 2.0, 0.0, song - 4.0);
    std::printf("quietest 2 s before the fade: %.1f dBFS from %.1f s\n", quiet.levelDb, quiet.startSeconds);

    // A shorter song ends here with success: its pictures and general measures are done, and the
    // goals are not judged.
    if (song < song_goals::kSongEnd) {
        std::printf("the goals as music apply to a song of %g s, not %.1f s: not measured\n", song_goals::kSongEnd,
                    song);
        std::printf("wrote %s/song-spectrogram.png and %s/song-levels.png\n", docsDir.c_str(), docsDir.c_str());
        return 0;
    }
    const song_goals::Figures figures = song_goals::measure(samples, tracks, rate);
    std::printf("\n%s\n", song_goals::sectionTable(figures, kTrackNames).c_str());
    std::printf("each track's level in the lead's band, 0.5-3 kHz (dB; a full-scale sine reads 0):\n\n%s\n",
                song_goals::trackBandTable(figures, kTrackNames).c_str());
    int missed = 0;
    for (const song_goals::Goal& goal : song_goals::goals(figures)) {
        std::printf("%-5s %7.2f  %s\n", goal.holds ? "ok" : "MISS", goal.figure, goal.what.c_str());
        // Each failed goal adds one; all goals are printed before the count decides the exit
        // status.
        missed += !goal.holds;
    }
    std::printf("wrote %s/song-spectrogram.png and %s/song-levels.png\n", docsDir.c_str(), docsDir.c_str());
    if (missed > 0) {
        std::fprintf(stderr, "vexlit-audio: %d of the song's goals do not hold\n", missed);
        return 1;
    }
    return 0;
}
