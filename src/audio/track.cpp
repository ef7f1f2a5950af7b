// One chunk of one track: notes with frame-exact offsets, automation, inputs, devices, gain.
#include "audio/song.h"
#include "synth/lerp.h"
#include "synth/rate_and_tempo.h"

// Renders a track chunk by chunk, with positions kept between calls so that each chunk continues
// where the last ended. Notes and automation reach the devices before they process the mixed
// inputs, and the track gain comes last. Tracks used as inputs must already have rendered the same
// chunk.
void Automation::step(int frames) {
    const int32_t t = position;
    while (current < pointCount && points[current].time <= t) ++current;
    float value;
    if (current >= pointCount) {
        value = points[pointCount - 1].value;
    } else if (current == 0) {
        value = points[0].value;
    } else {
        const AutomationPoint& from = points[current - 1];
        const AutomationPoint& to = points[current];
        // The scan leaves from.time <= t < to.time, so the divisor is never 0: two points at one
        // time are both passed together and the lane jumps to the second value.
        const float fraction = static_cast<float>(t - from.time) / static_cast<float>(to.time - from.time);
        // Between points (100, 0.0) and (300, 1.0), t = 150 gives fraction 0.25. The value is
        // taken at the chunk's first frame and set once per chunk.
        value = Lerp(from.value, to.value, fraction);
    }
    device->setParameter(parameter, value);
    position += frames;
}

void Track::render(int frames, int bufferOffset) {
    Device* const* devices = song->devices;
    const Pattern& notes = song->patterns[pattern];
    while (eventIndex < notes.eventCount) {
        const PatternEvent& event = notes.events[eventIndex];
        // eventTime is the time of the last event sent. With framePosition 512, eventTime 500 and
        // delta 20, the note falls on frame 8 of this chunk.
        const int32_t offset = (eventTime - framePosition) + event.delta;
        if (offset >= frames) break;
        for (int32_t i = 0; i < chainLength; ++i) {
            if (event.kind == PatternEvent::kNoteOn)
                devices[chain[i]]->noteOn(event.note, event.velocity, offset);
            else
                devices[chain[i]]->noteOff(event.note, offset);
        }
        eventTime += event.delta;
        ++eventIndex;
    }

    for (int32_t a = 0; a < automationCount; ++a) automations[a].step(frames);

    float* chunk[4];
    for (int k = 0; k < 4; ++k) chunk[k] = buffers[k] + bufferOffset;
    for (float* buffer : chunk)
        for (int i = 0; i < frames; ++i) buffer[i] = 0.0f;

    for (int32_t n = 0; n < inputCount; ++n) {
        const TrackInput& input = inputs[n];
        const Track& source = song->tracks[input.source];
        for (int k = 0; k < 2; ++k) {
            const float* from = source.buffers[k] + bufferOffset;
            // Only the source's first two buffers are heard; pair 2 sends them to buffers 2 and 3.
            float* to = chunk[input.channelPair + k];
            for (int i = 0; i < frames; ++i) to[i] += from[i] * input.gain;
        }
    }

    const double time = static_cast<double>(framePosition) / SampleRate;
    // Devices work in place, so each one processes the output of the one before it.
    for (int32_t i = 0; i < chainLength; ++i) devices[chain[i]]->process(time, chunk, chunk, frames);

    if (gain != 1.0f)
        for (float* buffer : chunk)
            for (int i = 0; i < frames; ++i) buffer[i] *= gain;

    framePosition += frames;
}
