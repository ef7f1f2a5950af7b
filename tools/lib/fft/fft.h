// The radix-2 fast Fourier transform, in place.
#pragma once

#include <complex>
#include <vector>

// Transforms `a`, whose size is a power of two; the inverse is not scaled by 1/n.
void fft(std::vector<std::complex<double>>& a, bool inverse);
