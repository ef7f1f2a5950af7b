// Figures of a captured show as the audience sees it: how much of each frame is lit, how the
// lit part spreads over the thirds of the frame, and how much of the motion between frames
// follows the beat or the bar.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/image.h"

// A pixel counts as lit when its grey level reaches 6 % of white, and as figure when it stands
// 15 % of white from its frame's median: glow haze, dim trails and a coloured background are
// ground, not drawing.
constexpr float kLitGrey = 0.06f;
constexpr float kFigureGrey = 0.15f;

struct FrameFigures {
    float lit = 0;  // share of the frame's pixels that are lit
    // Lit share of each third: left, middle, right; top, middle, bottom.
    float columns[3] = {0, 0, 0};
    float bands[3] = {0, 0, 0};
    float motion = 0;                    // mean grey change from the frame before, 0 to 1
    float median = 0;                    // the frame's median grey level
    float figure = 0;                    // share of the frame's pixels that are figure
    float figureColumns[3] = {0, 0, 0};  // figure share of each third: left, middle, right
    float litAboveTheGround = 0;         // lit share of the top three quarters
    std::vector<bool> figureMask;        // which pixels are figure, row by row
};

// The grey level of every pixel, 0 to 1 (Rec. 601 luma).
std::vector<float> greyLevels(const Image& frame);

// Figures of one frame; `previous` holds the grey levels of the frame before (empty: motion 0).
FrameFigures frameFigures(const Image& frame, const std::vector<float>& grey, const std::vector<float>& previous);

// The share of pixels that are figure in at least one of `masks` (all of one size).
double figureReach(const std::vector<const std::vector<bool>*>& masks);

// How strongly a motion signal sampled at `fps` repeats with the bar or the beat: the power at
// the bar's frequency and its harmonics up to the beat's (at 4 beats a bar: once, twice, three
// and four times a bar) in its spectrum, over the mean power of all frequencies above zero.
// The signal should span whole bars so that they all fall on a bin.
double beatOrBarPower(const std::vector<float>& motion, double fps, double barSeconds, double beatSeconds);

// The larger of two shares over the smaller (a share of zero counts as a tiny one).
double imbalance(double a, double b);
