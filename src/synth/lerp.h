// Linear interpolation between two normalised values, as automation uses it.
#pragma once

inline float Lerp(float a, float b, float t) { return (1.0f - t) * a + t * b; }
