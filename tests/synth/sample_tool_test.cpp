// vexlit-sample as its users run it: a tone encoded, described, decoded and played by the
// probe; and its errors, each one line with a non-zero exit and no output left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string wavBytes(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, uint16_t bits = 16) {
    std::string out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    put(36 + data, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    out += "data";
    put(data, 4);
    for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
    return out;
}

// The same sound with its format in the extensible form: a 40-byte 'fmt ' chunk whose
// subformat GUID holds the tag.
std::string extensibleWav(const std::string& plain, uint16_t subformat = 1) {
    std::string out = plain.substr(0, 20);
    out[16] = 40;
    out += plain.substr(20, 16);
    out[20] = static_cast<char>(0xfe);
    out[21] = static_cast<char>(0xff);
    const char tail[] = "\x16\x00\x10\x00\x04\x00\x00\x00";  // 22 more bytes, 16 valid bits, centre
    out.append(tail, 8);
    out.push_back(static_cast<char>(subformat));
    out.push_back(static_cast<char>(subformat >> 8));
    out.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    out += plain.substr(36);
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(riff >> (8 * i));
    return out;
}

// Samples of a 16-bit mono WAV as written by the tools (44-byte header).
std::vector<int16_t> samplesOf(const std::string& wav, size_t headerBytes = 44) {
    std::vector<int16_t> s((wav.size() - headerBytes) / 2);
    std::memcpy(s.data(), wav.data() + headerBytes, s.size() * 2);
    return s;
}

double correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t count) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < count; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

struct SampleToolTest : ::testing::Test {
    fs::path dir = fs::path(::testing::TempDir()) / ("vexlit_sample_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs a tool in `dir`; stdout goes to out.txt, stderr to err.txt.
    int run(const char* tool, const std::string& args) {
        const std::string command = "cd '" + dir.string() + "' && '" + tool + "' " + args + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // 0.4 s of a 440 Hz tone with its octave, at 22,050 Hz.
    std::vector<int16_t> tone() {
        std::vector<int16_t> s(8820);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / 22050.0;
            s[i] = static_cast<int16_t>(9000.0 * std::sin(2 * M_PI * 440 * t) + 3000.0 * std::sin(2 * M_PI * 880 * t));
        }
        return s;
    }
};

TEST_F(SampleToolTest, EncodedToneDecodesRecognisablyAndThePlayerPlaysIt) {
    const std::vector<int16_t> original = tone();
    write("tone.wav", wavBytes(original, 1, 22050));
    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "encode tone.wav -o tone.blk --set loop_mode=0.5 --set amp_release=0.1"), 0)
        << read("err.txt");
    // 8820 samples fill 28 blocks of 320 (the last padded): G = 28 x 65.
    EXPECT_EQ(read("tone.blk").size(), 8u + 20 + 1820 + 104 + 4);

    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "info tone.blk"), 0) << read("err.txt");
    const std::string info = read("out.txt");
    for (const char* line : {"G=1820\nQ=17640\nframes=8960\nformat_tag=49\nchannels=1\nsamples_per_second=22050\n"
                             "average_bytes_per_second=4478\nblock_align=65\nbits_per_sample=0\nextra_size=2\n"
                             "samples_per_block=320\namp_attack=0\n",
                             "\nloop_mode=0.5\n", "\namp_release=0.100000001\n", "\nglide_time=0\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\nin:\n" << info;

    // The extensible form of the same WAV makes the same block.
    write("tone-ext.wav", extensibleWav(wavBytes(original, 1, 22050)));
    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "encode tone-ext.wav -o ext.blk --set loop_mode=0.5 --set amp_release=0.1"), 0)
        << read("err.txt");
    EXPECT_EQ(read("ext.blk"), read("tone.blk"));

    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "decode tone.blk -o back.wav"), 0) << read("err.txt");
    const std::string back = read("back.wav");
    ASSERT_EQ(back.size(), 44u + 2 * 8960);
    EXPECT_EQ(back.substr(0, 44), wavBytes(std::vector<int16_t>(8960), 1, 22050).substr(0, 44));
    const std::vector<int16_t> decoded = samplesOf(back);
    EXPECT_GT(correlation(original, decoded, original.size()), 0.98);
    for (size_t i = 8820; i < decoded.size(); ++i) EXPECT_LT(std::abs(decoded[i]), 2000) << i;  // the padding

    // The probe plays the block: a looping note held for 0.5 s, released over 100 ms.
    ASSERT_EQ(run(VEXLIT_SYNTH_TOOL, "--type 12 --block tone.blk --note 60 --length 0.5 --seconds 1 --out play.wav"), 0)
        << read("err.txt");
    const std::vector<int16_t> played = samplesOf(read("play.wav"));
    ASSERT_EQ(played.size(), 2u * 44100);
    auto energy = [&played](int from, int to) {
        double e = 0.0;
        for (int i = 2 * from; i < 2 * to; ++i) e += static_cast<double>(played[i]) * played[i];
        return e / (2 * (to - from));
    };
    const double first = energy(0, 8960);
    EXPECT_GT(first, 1e4);
    EXPECT_GT(energy(15000, 22050), 0.5 * first);  // past the sample's end: the loop carries it
    EXPECT_EQ(energy(26000, 44100), 0.0);          // after the release

    ASSERT_EQ(run(VEXLIT_SYNTH_TOOL, "--type 12 --list"), 0);
    EXPECT_NE(read("out.txt").find(" 5  loop_mode            0\n"), std::string::npos) << read("out.txt");
    EXPECT_NE(read("out.txt").find("25  glide_time           0\n"), std::string::npos) << read("out.txt");
}

TEST_F(SampleToolTest, ErrorsAreOneLineAndLeaveNothing) {
    write("stereo.wav", wavBytes(std::vector<int16_t>(640), 2, 44100));
    write("eight.wav", wavBytes(std::vector<int16_t>(320), 1, 44100, 8));
    write("text.wav", "not a sound");
    const std::string mono = wavBytes(std::vector<int16_t>(640), 1, 44100);
    write("mono.wav", mono);
    write("cut.wav", mono.substr(0, 300));
    write("brief.wav", wavBytes(std::vector<int16_t>(159), 1, 44100));
    write("float.wav", extensibleWav(mono, 3));
    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "encode mono.wav -o good.blk"), 0) << read("err.txt");
    const std::string good = read("good.blk");
    std::string longer = good + "????";
    write("wrongword.blk", longer);
    std::string bigG = good;
    bigG[2] = 1;  // G grows by 65536
    write("bigg.blk", bigG);
    write("short.blk", good.substr(0, 20));
    std::string pcm = good;
    pcm[8] = 1;
    write("pcm.blk", pcm);

    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"encode stereo.wav -o out.blk", "stereo.wav is 2-channel 16-bit (format 1), not 16-bit mono PCM"},
        {"encode eight.wav -o out.blk", "eight.wav is 1-channel 8-bit (format 1), not 16-bit mono PCM"},
        {"encode text.wav -o out.blk", "text.wav: not a RIFF/WAVE file"},
        {"encode missing.wav -o out.blk", "cannot read missing.wav: No such file or directory"},
        {"encode cut.wav -o out.blk", "cut.wav: the 'data' chunk runs past the end of the file"},
        {"encode brief.wav -o out.blk", "brief.wav holds 159 samples; the sampler plays nothing of fewer than 160"},
        {"encode float.wav -o out.blk", "float.wav is 1-channel 16-bit (format 3), not 16-bit mono PCM"},
        {"encode mono.wav -o nowhere/out.blk", "cannot write nowhere/out.blk"},
        {"decode good.blk -o nowhere/out.wav", "cannot write nowhere/out.wav"},
        {"encode mono.wav -o out.blk --set nonsense=1", "unknown sampler parameter 'nonsense'"},
        {"encode mono.wav -o out.blk --set volume=2", "value of volume must be a number from 0 to 1, not '2'"},
        {"decode wrongword.blk -o out.wav", "wrongword.blk: its length word says 1061109567 bytes, but it has 270"},
        {"decode bigg.blk -o out.wav", "bigg.blk: its record (20 bytes) and G=65666 do not fit in its 266 bytes"},
        {"info short.blk", "short.blk: too short for a sampler block (20 bytes)"},
        {"decode pcm.blk -o out.wav", "pcm.blk: its record (format 1, 1 channels, block align 65) is not GSM 6.10"},
        {"decode missing.blk -o out.wav", "cannot read missing.blk"},
    };
    const auto before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    for (const Case& c : cases) {
        EXPECT_EQ(run(VEXLIT_SAMPLE_TOOL, c.args), 1) << c.args;
        const std::string err = read("err.txt");
        EXPECT_EQ(err.rfind("vexlit-sample: " + c.message, 0), 0u) << c.args << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << ": " << err;
        EXPECT_FALSE(fs::exists(dir / "out.blk")) << c.args;
        EXPECT_FALSE(fs::exists(dir / "out.wav")) << c.args;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), before) << c.args;
    }
}

}  // namespace
