// The instrument base: event queue and split rendering, unison allocation, mono mode and
// glide, the voice-mode switch; observed through voices that record what they are told.
#include "synth/instrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/rate_and_tempo.h"

namespace {

class RecordingInstrument;

// Logs every call and stays active until the instrument clears it.
class RecordingVoice final : public Voice {
  public:
    RecordingVoice(RecordingInstrument* owner, int index) : owner_(owner), index_(index) {}
    Instrument* owner() override;
    void render(double, float* const* out, int frames) override;
    void startNote(int n, int velocity, float d, float p) override {
        Voice::startNote(n, velocity, d, p);
        releasing = false;
        log("start " + std::to_string(n));
    }
    void release() override {
        releasing = true;
        log("release " + std::to_string(note));
    }
    void glideTo(int n) override {
        Voice::glideTo(n);
        log("glide " + std::to_string(n));
    }
    bool releasing = false;

  private:
    void log(const std::string& what);
    RecordingInstrument* owner_;
    int index_;
};

class RecordingInstrument final : public Instrument {
  public:
    RecordingInstrument() : Instrument(0) {}
    ~RecordingInstrument() override = default;
    std::vector<std::string> events;
    RecordingVoice* voice(int i) { return static_cast<RecordingVoice*>(voices[i]); }

    int activeVoices() {
        int count = 0;
        for (Voice* v : voices) count += v->active ? 1 : 0;
        return count;
    }

  protected:
    Voice* makeVoice() override { return new RecordingVoice(this, made_++); }

  private:
    int made_ = 0;
};

Instrument* RecordingVoice::owner() { return owner_; }
void RecordingVoice::log(const std::string& what) {
    owner_->events.push_back("v" + std::to_string(index_) + " " + what);
}
void RecordingVoice::render(double, float* const* out, int frames) {
    log("render " + std::to_string(frames));
    // Marks where the span starts, so the split position is visible in the output.
    out[0][0] += 1.0f;
    for (int i = 0; i < frames; ++i) {
        advanceGlide();
        out[1][i] += static_cast<float>(pitch);
    }
}

class InstrumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SampleRate = 44100.0;
        instrument.createVoices();
    }
    void TearDown() override { instrument.destroy(0); }

    void process(int frames) {
        left.assign(frames, 9.0f);
        right.assign(frames, 9.0f);
        float* channels[2] = {left.data(), right.data()};
        instrument.process(0.0, channels, channels, frames);
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(instrument.events);
        return out;
    }

    RecordingInstrument instrument;
    std::vector<float> left, right;
};

using Log = std::vector<std::string>;

TEST_F(InstrumentTest, NoteOnAndOffInsideOneCallSplitTheRender) {
    instrument.noteOn(60, 100, 0);
    instrument.noteOff(60, 100);
    process(200);
    EXPECT_EQ(take(), (Log{"v0 start 60", "v0 render 100", "v0 release 60", "v0 render 100"}));
    // Outputs were cleared before the voice added into them.
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(left[1], 0.0f);
    EXPECT_EQ(left[100], 1.0f);
    EXPECT_EQ(right[199], 60.0f);
}

TEST_F(InstrumentTest, EventsPastTheCallWaitAndSameFrameEventsGoInSlotOrder) {
    instrument.noteOn(60, 100, 250);
    instrument.noteOn(62, 100, 0);
    instrument.noteOff(62, 0);  // handled right after its note-on, before any render
    process(100);
    process(100);
    EXPECT_EQ(take(), (Log{"v0 start 62", "v0 release 62", "v0 render 100", "v0 render 100"}));
    // 50 frames of the third call pass before the first note-on is due.
    process(100);
    EXPECT_EQ(take(), (Log{"v0 render 50", "v1 start 60", "v0 render 50", "v1 render 50"}));
}

TEST_F(InstrumentTest, UnisonDetuneAndPan) {
    struct Case {
        float count, detune, spread;
        std::vector<float> detunes, pans;
    };
    const Case cases[] = {
        {2.0f / 15.0f, 0.3f, 1.0f, {0.3f, 0.15f, 0.0f}, {1.0f, 0.5f, 0.0f}},
        {0.0f, 0.3f, 0.8f, {0.0f}, {0.2f}},
        {1.0f / 15.0f, 1.0f, 0.5f, {1.0f, 0.0f}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        RecordingInstrument fresh;
        fresh.createVoices();
        fresh.unisonCount = 1 - static_cast<int32_t>(-15.0f * c.count);
        fresh.unisonDetune = c.detune;
        fresh.unisonSpread = c.spread;
        fresh.noteOn(64, 90, 0);
        std::vector<float> buffer(1);
        float* channels[2] = {buffer.data(), buffer.data()};
        fresh.process(0.0, channels, channels, 1);
        ASSERT_EQ(fresh.activeVoices(), static_cast<int>(c.detunes.size()));
        for (size_t i = 0; i < c.detunes.size(); ++i) {
            EXPECT_NEAR(fresh.voices[i]->detune, c.detunes[i], 1e-6f) << i;
            EXPECT_NEAR(fresh.voices[i]->pan, c.pans[i], 1e-6f) << i;
            EXPECT_EQ(fresh.voices[i]->note, 64);
        }
        fresh.destroy(0);
    }
}

TEST_F(InstrumentTest, NoStealingWhenThePoolIsFull) {
    instrument.unisonCount = 3;
    for (int i = 0; i < 85; ++i) instrument.noteOn(i, 100, 0);
    process(1);
    EXPECT_EQ(instrument.activeVoices(), 255);
    instrument.noteOn(100, 100, 0);  // one voice free, three wanted
    instrument.noteOn(101, 100, 0);  // none free: silent
    process(1);
    EXPECT_EQ(instrument.activeVoices(), 256);
    EXPECT_EQ(instrument.voices[255]->note, 100);
    EXPECT_EQ(instrument.voices[255]->detune, 0.0f);
}

TEST_F(InstrumentTest, PolyNoteOffReleasesEveryVoiceOfTheNote) {
    instrument.unisonCount = 2;
    instrument.noteOn(60, 100, 0);
    instrument.noteOn(61, 100, 0);
    instrument.noteOff(60, 0);
    process(1);
    EXPECT_TRUE(instrument.voice(0)->releasing);
    EXPECT_TRUE(instrument.voice(1)->releasing);
    EXPECT_FALSE(instrument.voice(2)->releasing);
    EXPECT_FALSE(instrument.voice(3)->releasing);
}

TEST_F(InstrumentTest, MonoSequences) {
    instrument.setVoiceMode(Instrument::kMono);
    struct Step {
        bool on;
        int note;
        Log expected;
    };
    const std::vector<std::vector<Step>> sequences = {
        // A on, B on, B off glides back to A; A off releases.
        {{true, 57, {"v0 start 57"}},
         {true, 59, {"v0 glide 59"}},
         {false, 59, {"v0 glide 57"}},
         {false, 57, {"v0 release 57"}}},
        // A on, B on, A off leaves a stale entry; B off empties the stack and releases.
        {{true, 57, {"v0 start 57"}}, {true, 59, {"v0 glide 59"}}, {false, 57, {}}, {false, 59, {"v0 release 59"}}},
        // A note-off with nothing held does nothing.
        {{false, 40, {}}},
    };
    for (const auto& sequence : sequences) {
        for (const Step& step : sequence) {
            if (step.on) {
                instrument.noteOn(step.note, 100, 0);
            } else {
                instrument.noteOff(step.note, 0);
            }
            process(1);
            Log log = take();
            std::erase_if(log, [](const std::string& s) { return s.find("render") != std::string::npos; });
            EXPECT_EQ(log, step.expected) << (step.on ? "on " : "off ") << step.note;
        }
        EXPECT_FALSE(instrument.monoActive);
        instrument.setVoiceMode(0);  // cut the release before the next sequence
        instrument.setVoiceMode(Instrument::kMono);
        take();
    }
}

TEST_F(InstrumentTest, MonoStackOverflowBehavesAsIfUnbounded) {
    // Legato playing leaves a stale entry per note; 300 transitions overflow 128 entries.
    instrument.setVoiceMode(Instrument::kMono);
    instrument.noteOn(10, 100, 0);  // held throughout
    int previous = -1;
    for (int i = 0; i < 300; ++i) {
        const int note = 20 + i % 100;
        instrument.noteOn(note, 100, 0);
        if (previous >= 0) instrument.noteOff(previous, 0);
        previous = note;
        process(1);
    }
    take();
    instrument.noteOff(previous, 0);
    process(1);
    Log log = take();
    EXPECT_EQ(log.front(), "v0 glide 10");
    instrument.noteOff(10, 0);
    process(1);
    log = take();
    EXPECT_EQ(log.front(), "v0 release 10");
    EXPECT_EQ(instrument.stackCount, 0);
}

TEST_F(InstrumentTest, GlideOfTimeOneLasts441001Frames) {
    instrument.setVoiceMode(Instrument::kMono);
    instrument.glideTime = 1.0f;
    instrument.noteOn(60, 100, 0);
    instrument.noteOn(72, 100, 1);
    process(2);
    Voice* voice = instrument.voices[0];
    ASSERT_TRUE(voice->gliding);
    int frames = 1;  // the frame rendered after the glide began
    std::vector<float> buffer(1);
    float* channels[2] = {buffer.data(), buffer.data()};
    while (voice->gliding) {
        voice->render(0.0, channels, 1);
        ++frames;
    }
    EXPECT_EQ(frames, 441001);
    EXPECT_EQ(voice->pitch, 72.0);
    EXPECT_EQ(voice->note, 72);

    // Glide time 0 lands on the target at the next frame.
    instrument.glideTime = 0.0f;
    voice->glideTo(50);
    EXPECT_EQ(voice->glideStep(), 50.0);
    EXPECT_FALSE(voice->gliding);
}

TEST_F(InstrumentTest, VoiceModeSwitchSilencesAtOnce) {
    instrument.noteOn(60, 100, 0);
    instrument.noteOn(64, 100, 0);
    instrument.noteOn(67, 100, 30);
    process(10);
    EXPECT_EQ(instrument.activeVoices(), 2);
    take();
    instrument.setVoiceMode(0);  // same mode: nothing happens
    EXPECT_EQ(instrument.activeVoices(), 2);
    EXPECT_TRUE(take().empty());
    instrument.setVoiceMode(Instrument::kMono);
    EXPECT_EQ(instrument.activeVoices(), 0);
    EXPECT_EQ(take(), (Log{"v0 release 60", "v1 release 64"}));
    process(50);  // the pending note-on was forgotten
    EXPECT_EQ(instrument.activeVoices(), 0);
}

TEST_F(InstrumentTest, AFullQueueDropsFurtherEvents) {
    for (int i = 0; i < 256; ++i) instrument.noteOff(1, 50);
    instrument.noteOn(60, 100, 0);  // dropped
    process(10);
    EXPECT_EQ(instrument.activeVoices(), 0);
    process(50);  // the note-offs are handled and free their slots
    instrument.noteOn(60, 100, 0);
    process(1);
    EXPECT_EQ(instrument.activeVoices(), 1);
}

}  // namespace
