// Parameter names of the synth instrument and the stereo delay, in index order.
#include "parameter_names.h"

#include "synth/device_factory.h"

namespace {

const std::vector<std::string_view> kSynth = {
    "osc1_shape",
    "osc1_width",
    "osc1_level",
    "osc1_coarse",
    "osc1_fine",
    "osc2_shape",
    "osc2_width",
    "osc2_level",
    "osc2_coarse",
    "osc2_fine",
    "osc3_shape",
    "osc3_width",
    "osc3_level",
    "osc3_coarse",
    "osc3_fine",
    "noise_level",
    "filter_mode",
    "filter_cutoff",
    "filter_resonance",
    "filter_env_amount",
    "amp_attack",
    "amp_decay",
    "amp_sustain",
    "amp_release",
    "filter_env_attack",
    "filter_env_decay",
    "filter_env_sustain",
    "filter_env_release",
    "volume",
    "unison_count",
    "unison_detune",
    "unison_spread",
    "vibrato_rate",
    "vibrato_depth",
    "transpose",
    "pitch_env_attack",
    "pitch_env_decay",
    "pitch_env_sustain",
    "pitch_env_release",
    "pitch_env_amount",
    "voice_mode",
    "glide_time",
};

const std::vector<std::string_view> kDelay = {
    "left_steps",      "left_fine", "right_steps", "right_fine", "high_pass_cutoff",
    "low_pass_cutoff", "feedback",  "cross_feed",  "mix",
};

const std::vector<std::string_view> kNone;

}  // namespace

const std::vector<std::string_view>& parameterNames(int type) {
    switch (type) {
        case kSynthInstrumentType: return kSynth;
        case kStereoDelayType: return kDelay;
        default: return kNone;
    }
}
