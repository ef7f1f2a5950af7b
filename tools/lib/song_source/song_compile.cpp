// The song compiler's back end: device blocks from the named parameters (and the sample
// blocks), delta-coded patterns, and the track table.
#include "song_source/song_compile.h"

#include <cmath>

#include "device_parameters/device_parameters.h"
#include "file_io/input_file.h"
#include "runtime/little_endian.h"
#include "sampler_block/sampler_block.h"
#include "song_source/song_events.h"
#include "synth/curves.h"
#include "synth/device_factory.h"
#include "synth/sampler_block_layout.h"

namespace {

// The normalised value of one setting: as written, or through the inverse of the time or
// cutoff curve when given in ms or Hz.
bool settingValue(const song_source::ParameterSetting& p, float* value, std::string* why) {
    using Unit = song_source::ParameterSetting::Unit;
    // A value without a time or frequency unit goes straight to the range check at the end.
    double x = p.value;
    if (p.unit == Unit::milliseconds) {
        // The unit written must match the parameter's own, so a time given to a cutoff is refused
        // instead of being sent through the wrong curve.
        if (parameterUnit(p.name) != ParameterUnit::milliseconds) {
            *why = "'" + p.name + "' is not a time: give it as 0..1";
            return false;
        }
        // Both limits are accepted: 1 and 5001 pass, 0.5 does not. The comma sets the message and
        // then returns false.
        if (p.value < 1 || p.value > 5001) return *why = "times run from 1 to 5001 ms", false;
        x = TimeCurveInverse(static_cast<float>(p.value));
    } else if (p.unit == Unit::hertz) {
        if (parameterUnit(p.name) != ParameterUnit::hertz)
            return *why = "'" + p.name + "' is not a cutoff: give it as 0..1", false;
        if (p.value < 20 || p.value > 20000) return *why = "cutoffs run from 20 to 20000 Hz", false;
        x = CutoffCurveInverse(static_cast<float>(p.value));
    }
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    // `*value` is assigned only after this, so a refused setting leaves it untouched.
    if (!(x >= 0 && x <= 1)) return *why = "normalised values lie in 0..1", false;
    *value = static_cast<float>(x);
    return true;
}

bool deviceValues(const song_source::DeviceSpec& d, const std::string& fileName, std::vector<float>* values,
                  std::string* error) {
    // Names and defaults are parallel lists: the position of a name is the position of its value,
    // and that order is the one stored in the block.
    const std::vector<std::string> names = deviceParameterNames(d.type);
    *values = deviceDefaults(d.type);
    // Checked before any lookup, because an index found in one list is used in the other.
    if (names.empty() || values->size() != names.size()) {
        *error = fileName + ":" + std::to_string(d.line) + ": no parameter table for device '" + d.name + "'";
        return false;
    }
    for (const song_source::ParameterSetting& p : d.parameters) {
        const std::string where = fileName + ":" + std::to_string(p.line) + ": ";
        size_t index = 0;
        while (index < names.size() && names[index] != p.name) ++index;
        if (index == names.size()) {
            *error = where + "device '" + d.name + "' has no parameter '" + p.name + "'";
            return false;
        }
        std::string why;
        // Writes straight over the default in its slot, so settings not mentioned keep theirs and
        // the last of several for one name wins.
        if (!settingValue(p, &(*values)[index], &why)) {
            *error = where + why;
            return false;
        }
    }
    return true;
}

// A sampler block from the encoder: the sample part kept, the parameter values replaced. A
// block the source names must be a file: a FIFO there is refused, not waited on.
bool samplerBlock(const song_source::DeviceSpec& d, const std::string& blockDir, const std::vector<float>& values,
                  std::vector<uint8_t>* block, std::string* error) {
    const std::string path = blockDir + "/" + d.sample + ".blk";
    std::string bytes;
    if (!file_io::readFile(path, file_io::Input::samplerBlock, bytes, *error)) return false;
    // The parsed views point into `bytes`, which must stay alive and unchanged until the copying
    // below is done.
    SamplerBlock sample;
    std::string why;
    if (!parseSamplerBlock(bytes, sample, why)) return *error = path + ": " + why, false;
    // The offset just past the wave record and the GSM data. Everything before it is copied byte
    // for byte.
    const size_t valuesAt = sampler_block::kRecordAt + sample.record.size() + sample.gsm.size();
    block->assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(valuesAt));
    // Makes room for this device's values and the closing length word, whatever number of values
    // the file held: 20 values take 80 bytes.
    block->resize(valuesAt + 4 * values.size() + sampler_block::kLengthWordBytes);
    for (size_t i = 0; i < values.size(); ++i) storeF32(block->data() + valuesAt + 4 * i, values[i]);
    // Must follow the resize, since the word holds the final size, itself included, which is what
    // parseSamplerBlock() demands of a block.
    storeU32(block->data() + block->size() - sampler_block::kLengthWordBytes, static_cast<uint32_t>(block->size()));
    return true;
}

}  // namespace

// Stops at the first error with `*error` set. `*song` then holds only what was built so far, so it
// is usable only when this returns true.
bool compileSong(const song_source::SongSpec& spec, const std::string& fileName, const std::string& blockDir,
                 song_writer::SongDraft* song, std::string* error) {
    *song = song_writer::SongDraft{};
    song->tempo = static_cast<uint32_t>(spec.tempo);
    song->sampleRate = static_cast<uint32_t>(spec.sampleRate);
    song->lengthSeconds = spec.lengthSeconds;

    for (const song_source::DeviceSpec& d : spec.devices) {
        std::vector<float> values;
        if (!deviceValues(d, fileName, &values, error)) return false;
        song_writer::DeviceDraft device;
        device.type = static_cast<uint8_t>(d.type);
        if (d.type == kSamplerType) {
            if (!samplerBlock(d, blockDir, values, &device.block, error)) return false;
        } else {
            device.block = song_writer::genericBlock(values);
        }
        // Devices, like patterns, are added in source order without gaps, because tracks refer to
        // them by position.
        song->devices.push_back(device);
    }

    for (const song_source::PatternSpec& p : spec.patterns) {
        std::vector<song_source::FrameEvent> events;
        if (!song_source::patternEvents(spec, p, fileName, &events, error)) return false;
        song_writer::PatternDraft pattern;
        // Starting from 0 makes the first event's delta its own frame number.
        uint32_t last = 0;
        // Each event stores its distance from the one before: frames 0, 22050 and 22050 become 0,
        // 22050 and 0. This relies on the events arriving in order of time. A note-off is stored
        // with velocity 0.
        for (const song_source::FrameEvent& e : events) {
            pattern.events.push_back(
                {e.frame - last, static_cast<uint8_t>(e.note), !e.on, static_cast<uint8_t>(e.on ? e.velocity : 0)});
            last = e.frame;
        }
        song->patterns.push_back(pattern);
    }

    for (const song_source::TrackSpec& t : spec.tracks) {
        song_writer::TrackDraft track;
        track.gain = t.gain;
        for (int source : t.inputs) track.inputs.push_back({static_cast<uint32_t>(source), 0, 1.0f});
        for (int device : t.chain) track.chain.push_back(static_cast<uint32_t>(device));
        track.pattern = static_cast<uint32_t>(t.pattern);
        song->tracks.push_back(track);
    }
    return true;
}
