/*
 * Reduces captured frames to a few numbers that tests can hold against limits. The grey levels
 * made from a frame's RGBA bytes are measured for light, figure and motion, and the caller passes
 * them in again as `previous` for the next frame, which is how motion is found. Masks and motion
 * values gathered over many frames then go to figureReach and beatOrBarPower. No state is kept
 * between calls.
 */
#include "picture_figures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>

std::vector<float> greyLevels(const Image& frame) {
    std::vector<float> grey(static_cast<size_t>(frame.width) * frame.height);
    for (size_t i = 0; i < grey.size(); ++i) {
        const uint8_t* p = &frame.rgba[i * 4];
        grey[i] = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
    }
    return grey;
}

FrameFigures frameFigures(const Image& frame, const std::vector<float>& grey, const std::vector<float>& previous) {
    FrameFigures f;
    std::vector<float> sorted = grey;
    // Works on a copy, since reordering `grey` would part its values from their pixels. Only the
    // middle element has to land in place; of an even count it is the upper middle, index 2 of 4.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    f.median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    f.figureMask.assign(grey.size(), false);
    uint64_t figure = 0, litAbove = 0;
    uint64_t figureColumns[3] = {0, 0, 0};
    const uint32_t groundRow = frame.height * 3 / 4;
    uint64_t lit = 0;
    uint64_t columns[3] = {0, 0, 0};
    uint64_t bands[3] = {0, 0, 0};
    double change = 0;
    for (uint32_t y = 0; y < frame.height; ++y) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            const size_t i = static_cast<size_t>(y) * frame.width + x;
            if (!previous.empty()) change += std::fabs(grey[i] - previous[i]);
            if (std::fabs(grey[i] - f.median) >= kFigureGrey) {
                f.figureMask[i] = true;
                ++figure;
                // Integer thirds: at width 160, x 0 to 53 give 0, 54 to 106 give 1 and the rest 2.
                // As x stays below the width, the index never reaches 3.
                ++figureColumns[x * 3 / frame.width];
            }
            // Must come after the figure test: a dark pixel on a bright ground is figure without
            // being lit.
            if (grey[i] < kLitGrey) continue;
            if (y < groundRow) ++litAbove;
            ++lit;
            ++columns[x * 3 / frame.width];
            ++bands[y * 3 / frame.height];
        }
    }
    const double pixels = static_cast<double>(frame.width) * frame.height;
    f.lit = static_cast<float>(lit / pixels);
    for (int k = 0; k < 3; ++k) {
        // A third holds about pixels / 3, hence the factor 3. Where the width does not divide by
        // 3, a full third can pass 1 slightly: 3 * 54 / 160 = 1.0125.
        f.columns[k] = static_cast<float>(3.0 * columns[k] / pixels);
        f.bands[k] = static_cast<float>(3.0 * bands[k] / pixels);
    }
    f.motion = static_cast<float>(change / pixels);
    f.figure = static_cast<float>(figure / pixels);
    for (int k = 0; k < 3; ++k) f.figureColumns[k] = static_cast<float>(3.0 * figureColumns[k] / pixels);
    f.litAboveTheGround = static_cast<float>(litAbove / (static_cast<double>(frame.width) * groundRow));
    return f;
}

double figureReach(const std::vector<const std::vector<bool>*>& masks) {
    if (masks.empty() || masks[0]->empty()) return 0;
    const size_t pixels = masks[0]->size();
    size_t reached = 0;
    for (size_t i = 0; i < pixels; ++i) {
        for (const std::vector<bool>* mask : masks) {
            if (!(*mask)[i]) continue;
            ++reached;
            break;
        }
    }
    return static_cast<double>(reached) / static_cast<double>(pixels);
}

double beatOrBarPower(const std::vector<float>& motion, double fps, double barSeconds, double beatSeconds) {
    const size_t n = motion.size();
    if (n < 4) return 0;
    double mean = 0;
    for (float m : motion) mean += m;
    mean /= static_cast<double>(n);
    // A plain DFT: a few hundred samples, a few hundred bins.
    std::vector<double> power(n / 2 + 1, 0.0);
    for (size_t k = 1; k <= n / 2; ++k) {
        std::complex<double> sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum +=
                (motion[i] - mean) * std::polar(1.0, -2.0 * M_PI * static_cast<double>(k * i) / static_cast<double>(n));
        power[k] = std::norm(sum);
    }
    double average = 0;
    for (size_t k = 1; k <= n / 2; ++k) average += power[k];
    average /= static_cast<double>(n / 2);
    // A constant signal has no power in any bin; returning here avoids 0 / 0.
    if (average <= 0) return 0;
    const double seconds = static_cast<double>(n) / fps;
    // Bin k holds k cycles over the whole signal, so the bar's bin is the number of bars: 480
    // samples at 30 fps are 16 s, or 8 bars of 2 s. With beats of 0.5 s the loop below adds bins
    // 8, 16, 24 and 32, skipping those beyond n / 2.
    const size_t bars = static_cast<size_t>(std::lround(seconds / barSeconds));
    const size_t harmonics = static_cast<size_t>(std::lround(barSeconds / beatSeconds));
    double onTheBar = 0;
    for (size_t h = 1; h <= harmonics; ++h)
        if (h * bars >= 1 && h * bars <= n / 2) onTheBar += power[h * bars];
    return onTheBar / average;
}

double imbalance(double a, double b) {
    // The floor keeps the division finite: 0.2 against 0 gives 200000. Two zero shares give 0,
    // which passes any upper limit.
    const double low = std::max(std::min(a, b), 1e-6);
    return std::max(a, b) / low;
}
