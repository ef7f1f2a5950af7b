// vexlit-sample as its users run it: a tone encoded, described, decoded and played by the
// probe; and its errors, each one line with a non-zero exit and no output left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Only the header follows channels, rate and bits; the sample data is written as 16-bit whatever
// they say. Passing bits = 8 therefore gives a file that calls itself 8-bit, which is enough for a
// test of refusal. The layout has a fixed 44-byte header, and extensibleWav and samplesOf count on
// those offsets.
std::string wavBytes(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, uint16_t bits = 16) {
    std::string out;
    // Writes the low byte first, as RIFF requires, whatever the byte order of the host.
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header: 4 bytes for WAVE, 24 for the 'fmt '
    // chunk and 8 for the 'data' header make 36, plus the samples.
    put(36 + data, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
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
    // Expects the exact layout of wavBytes: bytes 0-19 run up to and including the 'fmt ' size,
    // 20-35 are the format fields, and the 'data' chunk starts at 36.
    std::string out = plain.substr(0, 20);
    // Only the low byte of the size needs changing, from 16 to 40, since the other three are
    // already zero.
    out[16] = 40;
    out += plain.substr(20, 16);
    // The tag becomes 0xFFFE, the mark of the extensible form; the real format moves into the
    // first two bytes of the GUID.
    out[20] = static_cast<char>(0xfe);
    out[21] = static_cast<char>(0xff);
    const char tail[] = "\x16\x00\x10\x00\x04\x00\x00\x00";  // 22 more bytes, 16 valid bits, centre
    // The explicit length matters here and in the GUID append below: both literals hold zero
    // bytes, where a plain append would stop.
    out.append(tail, 8);
    out.push_back(static_cast<char>(subformat));
    out.push_back(static_cast<char>(subformat >> 8));
    out.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    out += plain.substr(36);
    // The file has grown by 24 bytes (8 + 2 + 14), so the RIFF size is worked out again from the
    // new length.
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(riff >> (8 * i));
    return out;
}

// Samples of a 16-bit mono WAV as written by the tools (44-byte header).
std::vector<int16_t> samplesOf(const std::string& wav, size_t headerBytes = 44) {
    // The text must be at least headerBytes long, because the unsigned subtraction would wrap on a
    // shorter one. Stereo files come back interleaved, left and right in turn. The copy takes the
    // bytes as they are, so it assumes a little-endian host.
    std::vector<int16_t> s((wav.size() - headerBytes) / 2);
    std::memcpy(s.data(), wav.data() + headerBytes, s.size() * 2);
    return s;
}

// Normalised correlation over the first count samples, which both vectors must hold. It is 1 for
// the same shape at any positive gain, so it judges the waveform and not the level. If either side
// is all zeros the result is 0/0, a NaN, which fails a greater-than check.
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
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process share the path, so each one creates the directory and removes it again.
    fs::path dir = fs::path(::testing::TempDir()) / ("vexlit_sample_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a tool is started.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) {
        // A file that cannot be opened reads as an empty string, not as an error.
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs a tool in `dir`; stdout goes to out.txt, stderr to err.txt.
    int run(const char* tool, const std::string& args) {
        // Running inside dir lets the arguments, and the messages expected back, use bare file
        // names. The arguments are not quoted, so the shell splits them. Each run overwrites
        // out.txt and err.txt, so they must be read before the next one.
        const std::string command = "cd '" + dir.string() + "' && '" + tool + "' " + args + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        // A tool killed by a signal shows up as -1 or as the shell's code of 128 and more, so a
        // crash cannot pass for the exit codes 0 or 1 that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // 0.4 s of a 440 Hz tone with its octave, at 22,050 Hz.
    std::vector<int16_t> tone() {
        std::vector<int16_t> s(8820);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / 22050.0;
            // The two amplitudes add up to at most 12000, well inside the 16-bit range.
            s[i] = static_cast<int16_t>(9000.0 * std::sin(2 * M_PI * 440 * t) + 3000.0 * std::sin(2 * M_PI * 880 * t));
        }
        return s;
    }
};

TEST_F(SampleToolTest, EncodedToneDecodesRecognisablyAndThePlayerPlaysIt) {
    const std::vector<int16_t> original = tone();
    write("tone.wav", wavBytes(original, 1, 22050));
    // The block adds up to 1956 bytes: 8 in front, a 20-byte format record, 1820 of coded sound,
    // 104 for 26 float parameters and a closing 4-byte length word.
    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "encode tone.wav -o tone.blk --set loop_mode=0.5 --set amp_release=0.1"), 0)
        << read("err.txt");
    // 8820 samples fill 28 blocks of 320 (the last padded): G = 28 x 65.
    EXPECT_EQ(read("tone.blk").size(), 8u + 20 + 1820 + 104 + 4);

    // Q is the unpadded sound in bytes, 8820 x 2 = 17640, while frames counts whole blocks, 28 x
    // 320 = 8960. The byte rate is 22050 x 65 / 320 = 4478.9, cut to 4478.
    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "info tone.blk"), 0) << read("err.txt");
    const std::string info = read("out.txt");
    // The newlines around a pattern pin it to a whole line, so a longer name or value cannot match
    // by accident. The first pattern also fixes the order of its lines.
    for (const char* line : {"G=1820\nQ=17640\nframes=8960\nformat_tag=49\nchannels=1\nsamples_per_second=22050\n"
                             "average_bytes_per_second=4478\nblock_align=65\nbits_per_sample=0\nextra_size=2\n"
                             "samples_per_block=320\namp_attack=0\n",
                             "\nloop_mode=0.5\n", "\namp_release=0.100000001\n", "\nglide_time=0\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\nin:\n" << info;

    // The extensible form of the same WAV makes the same block.
    write("tone-ext.wav", extensibleWav(wavBytes(original, 1, 22050)));
    // The settings must repeat those of the first encode, since they are stored in the block and
    // the two files are compared byte for byte.
    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "encode tone-ext.wav -o ext.blk --set loop_mode=0.5 --set amp_release=0.1"), 0)
        << read("err.txt");
    EXPECT_EQ(read("ext.blk"), read("tone.blk"));

    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "decode tone.blk -o back.wav"), 0) << read("err.txt");
    const std::string back = read("back.wav");
    // Decoding keeps the padding, so the WAV holds 8960 samples and not the 8820 that went in.
    ASSERT_EQ(back.size(), 44u + 2 * 8960);
    EXPECT_EQ(back.substr(0, 44), wavBytes(std::vector<int16_t>(8960), 1, 22050).substr(0, 44));
    const std::vector<int16_t> decoded = samplesOf(back);
    // GSM 6.10 is lossy, so the samples are compared by shape, and only over the length of the
    // original.
    EXPECT_GT(correlation(original, decoded, original.size()), 0.98);
    for (size_t i = 8820; i < decoded.size(); ++i) EXPECT_LT(std::abs(decoded[i]), 2000) << i;  // the padding

    // The probe plays the block: a looping note held for 0.5 s, released over 100 ms.
    ASSERT_EQ(run(VEXLIT_SYNTH_TOOL, "--type 12 --block tone.blk --note 60 --length 0.5 --seconds 1 --out play.wav"), 0)
        << read("err.txt");
    const std::vector<int16_t> played = samplesOf(read("play.wav"));
    ASSERT_EQ(played.size(), 2u * 44100);
    // Mean square per value over the frames from up to but not including to. The factor 2 is there
    // because the samples are interleaved stereo.
    auto energy = [&played](int from, int to) {
        double e = 0.0;
        for (int i = 2 * from; i < 2 * to; ++i) e += static_cast<double>(played[i]) * played[i];
        return e / (2 * (to - from));
    };
    const double first = energy(0, 8960);
    // A mean square of 1e4 is an RMS of 100 in 16-bit steps. This floor keeps a nearly silent
    // render from meeting the relative check that follows.
    EXPECT_GT(first, 1e4);
    EXPECT_GT(energy(15000, 22050), 0.5 * first);  // past the sample's end: the loop carries it
    // Exactly zero: the voice has to end, not merely become very quiet.
    EXPECT_EQ(energy(26000, 44100), 0.0);          // after the release

    ASSERT_EQ(run(VEXLIT_SYNTH_TOOL, "--type 12 --list"), 0);
    EXPECT_NE(read("out.txt").find(" 5  loop_mode            0\n"), std::string::npos) << read("out.txt");
    EXPECT_NE(read("out.txt").find("25  glide_time           0\n"), std::string::npos) << read("out.txt");
}

TEST_F(SampleToolTest, ErrorsAreOneLineAndLeaveNothing) {
    write("stereo.wav", wavBytes(std::vector<int16_t>(640), 2, 44100));
    // One value below is changed in each broken file, so that each refusal has a single cause.
    write("eight.wav", wavBytes(std::vector<int16_t>(320), 1, 44100, 8));
    write("text.wav", "not a sound");
    const std::string mono = wavBytes(std::vector<int16_t>(640), 1, 44100);
    write("mono.wav", mono);
    // The header still announces 1280 bytes of data, but only 256 follow it.
    write("cut.wav", mono.substr(0, 300));
    write("brief.wav", wavBytes(std::vector<int16_t>(159), 1, 44100));
    // The extensible tag is the same as in a valid file; only the subformat, 3 in place of 1,
    // gives the reason to refuse it.
    write("float.wav", extensibleWav(mono, 3));
    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "encode mono.wav -o good.blk"), 0) << read("err.txt");
    const std::string good = read("good.blk");
    // Four question marks read as the word 0x3f3f3f3f, which is the 1061109567 in the expected
    // message; the 266-byte block has become 270.
    std::string longer = good + "????";
    write("wrongword.blk", longer);
    std::string bigG = good;
    // Byte 2 is worth 65536 in a little-endian word, so G goes from 130 (two blocks of 65) to
    // 65666.
    bigG[2] = 1;  // G grows by 65536
    write("bigg.blk", bigG);
    write("short.blk", good.substr(0, 20));
    std::string pcm = good;
    // The format record starts at byte 8 with its tag, which changes here from 49 to 1.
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
    // Counted after the successful encode above, when out.txt and err.txt already exist. Counted
    // before any run, those two files would make the first case look as if it had left something
    // behind.
    const auto before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    for (const Case& c : cases) {
        EXPECT_EQ(run(VEXLIT_SAMPLE_TOOL, c.args), 1) << c.args;
        const std::string err = read("err.txt");
        // Tests that the text starts with the message, so a case may give just the beginning of
        // the line.
        EXPECT_EQ(err.rfind("vexlit-sample: " + c.message, 0), 0u) << c.args << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << ": " << err;
        EXPECT_FALSE(fs::exists(dir / "out.blk")) << c.args;
        EXPECT_FALSE(fs::exists(dir / "out.wav")) << c.args;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), before) << c.args;
    }
}

}  // namespace

// The song builder, the song check, the sample tool and the synth tool apply one set of
// rules: a header the builder takes passes the check, and a sampler block is taken by all of
// them or by none.
TEST_F(SampleToolTest, BuilderCheckAndToolsAgree) {
    struct Header {
        int tempo, rate;
        bool taken;
    };
    // Each limit is tried from both sides where it can be: tempo 999 and 1000, rate 7999 and 8000,
    // 192000 and 192001.
    const Header headers[] = {{1, 44100, true},    {999, 8000, true},    {1000, 44100, false}, {120, 7999, false},
                              {120, 192000, true}, {120, 192001, false}, {120, 384000, false}};
    for (const Header& h : headers) {
        write("h.song", "song tempo " + std::to_string(h.tempo) + " rate " + std::to_string(h.rate) +
                            " length 60.0\ndevice s synth\nphrase f\n  C4\npattern p\n  0: f\ntrack t gain 1 chain s "
                            "pattern p\n");
        const std::string args = std::to_string(h.tempo) + " bpm, " + std::to_string(h.rate) + " Hz";
        // Without this, a refused build would find the file of an earlier header still there, and
        // that one would be checked in its place.
        fs::remove(dir / "h.bin");
        EXPECT_EQ(run(VEXLIT_SONG_TOOL, "build h.song --blocks . -o h.bin") == 0, h.taken) << args << read("err.txt");
        // Depends on the file and not on h.taken, so whatever the builder writes has to pass the
        // check.
        if (fs::exists(dir / "h.bin")) {
            EXPECT_EQ(run(VEXLIT_AUDIO_TOOL, "check h.bin"), 0) << args << read("err.txt");
        }
    }

    write("tone.wav", wavBytes(tone(), 1, 22050));
    ASSERT_EQ(run(VEXLIT_SAMPLE_TOOL, "encode tone.wav -o good.blk"), 0) << read("err.txt");
    const std::string good = read("good.blk");
    // Takes the block by value, so good stays intact for the other cases.
    auto withWord = [](std::string block, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) block[at + i] = static_cast<char>(v >> (8 * i));
        return block;
    };
    std::string partial = good;
    // Two bytes go in before the length word, which is then rewritten to match. The length is
    // right again, and what remains wrong is a parameter area of 26 and a half floats.
    partial.insert(partial.size() - 4, "??");
    partial = withWord(partial, partial.size() - 4, static_cast<uint32_t>(partial.size()));
    struct Block {
        const char* name;
        std::string bytes;
        bool taken;
    };
    // Offset 12 is the sample rate, 4 bytes into the record that starts at 8. The last case stops
    // at 24 bytes, before that record ends at 28.
    const Block blocks[] = {
        {"as encoded", good, true},
        {"length word one more", withWord(good, good.size() - 4, static_cast<uint32_t>(good.size() + 1)), false},
        {"record at 0 Hz", withWord(good, 12, 0), false},
        {"record at 7999 Hz", withWord(good, 12, 7999), false},
        {"half a value", partial, false},
        {"shorter than a record", good.substr(0, 24), false},
    };
    // One song serves every case: its sampler is fed from s.blk, which the loop rewrites each
    // time.
    write("s.song",
          "song tempo 120 rate 44100 length 1.0\ndevice s sampler s\nphrase f\n  C4\npattern p\n  0: f\ntrack t gain "
          "1 chain s pattern p\n");
    for (const Block& b : blocks) {
        write("s.blk", b.bytes);
        EXPECT_EQ(run(VEXLIT_SAMPLE_TOOL, "info s.blk") == 0, b.taken) << b.name << ": " << read("err.txt");
        EXPECT_EQ(run(VEXLIT_SAMPLE_TOOL, "decode s.blk -o s.wav") == 0, b.taken) << b.name << ": " << read("err.txt");
        EXPECT_EQ(run(VEXLIT_SYNTH_TOOL, "--type 12 --block s.blk --note 60 --out s.wav") == 0, b.taken)
            << b.name << ": " << read("err.txt");
        // Read before the builder runs, so the line count is for the synth tool alone: silent on a
        // block it takes, one line on a block it refuses.
        const std::string err = read("err.txt");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), b.taken ? 0 : 1) << b.name << ": " << err;
        fs::remove(dir / "s.bin");
        EXPECT_EQ(run(VEXLIT_SONG_TOOL, "build s.song --blocks . -o s.bin") == 0, b.taken)
            << b.name << ": " << read("err.txt");
        if (fs::exists(dir / "s.bin")) {
            EXPECT_EQ(run(VEXLIT_AUDIO_TOOL, "check s.bin"), 0) << b.name << ": " << read("err.txt");
        }
    }
}

// Numbers from a block or the command line are checked before they reach a device.
TEST_F(SampleToolTest, OutOfRangeNumbersStopBeforeTheDevice) {
    auto genericBlock = [](std::vector<uint32_t> words) {
        std::string out;
        // The closing word counts itself: one value gives 8, two give 12.
        words.push_back(static_cast<uint32_t>(4 * words.size() + 4));
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(w >> (8 * i)));
        return out;
    };
    write("half.blk", genericBlock({0x3f000000u}));              // 0.5
    // NaN makes every ordered comparison false, so a test for below 0 or above 1 alone would let
    // it through.
    write("nan.blk", genericBlock({0x7fc00000u}));               // NaN
    // The first value is valid, so the error has to name byte 4, where the second one starts.
    write("two.blk", genericBlock({0x3f000000u, 0x40000000u}));  // 0.5, 2.0
    write("zero.wav", wavBytes(std::vector<int16_t>(640), 1, 0));
    struct Case {
        const char* tool;
        std::string args, message;
    };
    // An empty message marks the run that must succeed. It shows that a block of this form is
    // accepted, so the refusals come from the values.
    const Case cases[] = {
        {VEXLIT_SYNTH_TOOL, "--type 1 --block half.blk --note 60 --out o.wav", ""},
        {VEXLIT_SYNTH_TOOL, "--type 1 --block nan.blk --note 60 --out o.wav",
         "nan.blk: byte 0: expected a normalised parameter value of 0 to 1"},
        {VEXLIT_SYNTH_TOOL, "--type 6 --block two.blk --note 60 --out o.wav",
         "two.blk: byte 4: expected a normalised parameter value of 0 to 1"},
        {VEXLIT_SYNTH_TOOL, "--type 1 --set volume=2.0 --note 60 --out o.wav", "value of volume must be"},
        {VEXLIT_SYNTH_TOOL, "--type 1 --set osc1_shape=1e30 --note 60 --out o.wav", "value of osc1_shape must be"},
        {VEXLIT_SAMPLE_TOOL, "encode zero.wav -o o.blk", "zero.wav is at 0 Hz; a sample's rate lies in 8000 to"},
    };
    for (const Case& c : cases) {
        const int status = run(c.tool, c.args);
        const std::string err = read("err.txt");
        if (c.message.empty()) {
            EXPECT_EQ(status, 0) << c.args << ": " << err;
            continue;
        }
        EXPECT_EQ(status, 1) << c.args;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
        // Only the block is looked for; o.wav is there already from the first case, which
        // succeeds.
        EXPECT_FALSE(fs::exists(dir / "o.blk")) << c.args;
    }
}
