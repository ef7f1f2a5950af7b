// Finds where a reference render sits in a recording and how alike the two are there.
// Usage: audio_match RECORDING.raw REFERENCE.wav [MIN_CORRELATION]
// The recording is raw 16-bit little-endian stereo at 44100 Hz (what parec writes); the
// reference a 16-bit PCM WAV at 44100 Hz. The lag is found by cross-correlating decimated
// mono mixes through an FFT, then refined at the full rate. Prints the lag and the normalised
// correlation over the whole overlap and per 10 s; exits 1 below MIN_CORRELATION (0.9).
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Both inputs become mono floats, decimate shortens them, and coarseLag takes a first offset from
// an FFT product; main then scores the full-rate offsets around it with correlation and reports
// the winner. A lag is the number of recording samples before the reference begins, so a recording
// that starts partway into the reference is not searched for. die ends the process with status 2
// from any depth, so the helpers return no errors and status 1 is left for a finished comparison
// that scored too low.
constexpr int kRate = 44100;
// Two 60 s signals need an FFT of 2^20 points at this factor, against 2^23 at the full rate.
constexpr int kDecimation = 8;
constexpr double kMaxLagSeconds = 40.0;

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "audio_match: %s\n", message.c_str());
    std::exit(2);
}

std::vector<uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) die(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The top byte is widened before its shift because a value of 0x80 or more would not fit a signed
// int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Interleaved 16-bit frames to a mono mix in -1..1.
std::vector<float> mono(const uint8_t* data, size_t bytes, int channels) {
    // A trailing partial frame is dropped: 10 bytes of stereo give 2 frames. The channel count
    // must be at least 1.
    const size_t frames = bytes / (2 * channels);
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        // The cast restores the sign: bytes 00 80 read as 0x8000 and become -32768.
        for (int c = 0; c < channels; ++c) sum += static_cast<int16_t>(le16(data + 2 * (i * channels + c)));
        out[i] = sum / (32768.0f * channels);
    }
    return out;
}

std::vector<float> readWav(const char* path) {
    const std::vector<uint8_t> file = readFile(path);
    if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
        std::string(file.begin() + 8, file.begin() + 12) != "WAVE")
        die(std::string(path) + " is not a WAV file");
    int channels = 0;
    for (size_t at = 12; at + 8 <= file.size();) {
        const std::string id(file.begin() + at, file.begin() + at + 4);
        const size_t size = le32(&file[at + 4]);
        const size_t body = at + 8;
        if (body + size > file.size()) die(std::string(path) + ": a chunk runs past the end");
        if (id == "fmt ") {
            // The size test comes first so that the field at offset 14 lies inside the chunk.
            // Format tag 1 is plain PCM; the extensible tag is refused even when it wraps PCM.
            if (size < 16 || le16(&file[body]) != 1 || le16(&file[body + 14]) != 16 || le32(&file[body + 4]) != kRate)
                die(std::string(path) + " is not 16-bit PCM at 44100 Hz");
            channels = le16(&file[body + 2]);
        } else if (id == "data") {
            if (channels < 1) die(std::string(path) + ": data before its format");
            return mono(&file[body], size, channels);
        }
        // RIFF pads odd chunks with a byte their size leaves out, so a size of 5 advances by 6.
        at = body + size + (size & 1);
    }
    die(std::string(path) + " has no data");
}

// Works in place and needs a power-of-two size. The inverse is not divided by n, which coarseLag
// can ignore because it only compares values.
void fft(std::vector<std::complex<double>>& a, bool inverse) {
    const size_t n = a.size();
    // Puts the elements in bit-reversed order: j counts with its carry running downwards, so for n
    // = 8 it goes 4, 2, 6, 1, 5, 3, 7. Testing i < j swaps each pair once instead of swapping it
    // back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2 * M_PI / static_cast<double>(length) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Averaging each block also damps the high frequencies that would otherwise alias; a tail shorter
// than a block is dropped.
std::vector<float> decimate(const std::vector<float>& x) {
    std::vector<float> out(x.size() / kDecimation);
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < kDecimation; ++k) sum += x[i * kDecimation + k];
        out[i] = sum / kDecimation;
    }
    return out;
}

// The lag (in samples of these signals, 0..maxLag) at which `ref` best matches `rec`.
size_t coarseLag(const std::vector<float>& rec, const std::vector<float>& ref, size_t maxLag) {
    // Zero padding to the summed length keeps the circular correlation from wrapping one signal's
    // end onto the other's start.
    size_t n = 1;
    while (n < rec.size() + ref.size()) n <<= 1;
    std::vector<std::complex<double>> a(n), b(n);
    for (size_t i = 0; i < rec.size(); ++i) a[i] = rec[i];
    for (size_t i = 0; i < ref.size(); ++i) b[i] = ref[i];
    fft(a, false);
    fft(b, false);
    // With the conjugate, the inverse transform holds at index lag the sum of rec[lag + i] *
    // ref[i]. Negative lags land at the top of the array, beyond the range searched below.
    for (size_t i = 0; i < n; ++i) a[i] *= std::conj(b[i]);
    fft(a, true);
    size_t best = 0;
    for (size_t lag = 1; lag <= maxLag && lag < n; ++lag)
        if (a[lag].real() > a[best].real()) best = lag;
    return best;
}

// Normalised correlation of rec[lag + i] with ref[i] for i in [from, to).
double correlation(const std::vector<float>& rec, const std::vector<float>& ref, size_t lag, size_t from, size_t to) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = from; i < to && lag + i < rec.size() && i < ref.size(); ++i) {
        const double a = rec[lag + i], b = ref[i];
        ab += a * b;
        aa += a * a;
        bb += b * b;
    }
    // Dividing by both energies cancels loudness, so a recording at half volume still scores 1.
    // Silence on either side gives 0 instead of a division by zero.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) die("usage: audio_match RECORDING.raw REFERENCE.wav [MIN_CORRELATION]");
    const double minimum = argc == 4 ? std::atof(argv[3]) : 0.9;
    const std::vector<uint8_t> raw = readFile(argv[1]);
    const std::vector<float> rec = mono(raw.data(), raw.size(), 2);
    const std::vector<float> ref = readWav(argv[2]);
    if (rec.size() < static_cast<size_t>(kRate) || ref.size() < static_cast<size_t>(kRate))
        die("the recording or the reference is shorter than a second");

    const size_t maxLag = static_cast<size_t>(kMaxLagSeconds * kRate);
    const size_t coarse = coarseLag(decimate(rec), decimate(ref), maxLag / kDecimation) * kDecimation;
    // The overlap: the reference as far as the recording holds it.
    const size_t overlap = std::min(ref.size(), rec.size() > coarse ? rec.size() - coarse : 0);
    size_t lag = coarse;
    double best = -2;
    // The lower bound is clamped because size_t cannot go negative; a coarse lag of 8 starts the
    // search at 0.
    for (size_t candidate = coarse > 2 * kDecimation ? coarse - 2 * kDecimation : 0;
         candidate <= coarse + 2 * kDecimation; ++candidate) {
        const double c = correlation(rec, ref, candidate, 0, std::min(overlap, static_cast<size_t>(20 * kRate)));
        if (c > best) {
            best = c;
            lag = candidate;
        }
    }
    const double whole = correlation(rec, ref, lag, 0, overlap);
    std::printf("lag %zu samples (%.4f s), correlation %.4f over %.1f s\n", lag, static_cast<double>(lag) / kRate,
                whole, static_cast<double>(overlap) / kRate);
    std::printf("per 10 s:");
    // A final piece of a second or less is left out: 25 s prints three values, 20.5 s only two.
    for (size_t from = 0; from + kRate < overlap; from += 10 * kRate)
        std::printf(" %.3f", correlation(rec, ref, lag, from, std::min(overlap, from + 10 * kRate)));
    std::printf("\n");
    return whole >= minimum ? 0 : 1;
}
