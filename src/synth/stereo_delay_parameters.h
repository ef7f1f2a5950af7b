// The stereo delay's parameters in index order: the name tools use, how a normalised x sets
// the field, and the normalised value read back. Steps and fine times round the product to
// float before truncating it.
#pragma once

// X(id, name, set from x, read back)
#define STEREO_DELAY_PARAMETERS(X)                                                                                \
    X(kLeftSteps, "left_steps", leftSteps = truncToInt32(16.0f * x), static_cast<float>(leftSteps) * 0.0625f)     \
    X(kLeftFine, "left_fine", leftFine = truncToInt32(200.0f * x), static_cast<float>(leftFine) * 0.005f)         \
    X(kRightSteps, "right_steps", rightSteps = truncToInt32(16.0f * x), static_cast<float>(rightSteps) * 0.0625f) \
    X(kRightFine, "right_fine", rightFine = truncToInt32(200.0f * x), static_cast<float>(rightFine) * 0.005f)     \
    X(kHighPassCutoff, "high_pass_cutoff", highPassCutoff = CutoffCurve(x), CutoffCurveInverse(highPassCutoff))   \
    X(kLowPassCutoff, "low_pass_cutoff", lowPassCutoff = CutoffCurve(x), CutoffCurveInverse(lowPassCutoff))       \
    X(kFeedback, "feedback", feedback = x, feedback)                                                              \
    X(kCrossFeed, "cross_feed", crossFeed = x, crossFeed)                                                         \
    X(kMix, "mix", mix = x, mix)
