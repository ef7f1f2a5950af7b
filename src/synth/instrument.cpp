// Event queue, sub-chunk rendering, voice allocation and mono mode of the instruments.
#include "synth/instrument.h"

#include "synth/rate_and_tempo.h"

Device* Instrument::destroy(int flags) {
    destroyVoices();
    return Device::destroy(flags);
}

void Instrument::destroyVoices() {
    for (Voice*& voice : voices) {
        if (voice != nullptr) voice->destroy(1);
        voice = nullptr;
    }
}

void Instrument::createVoices() {
    for (Voice*& voice : voices) voice = makeVoice();
}

void Instrument::process(double time, float* const* in, float* const* out, int frames) {
    (void)in;
    clearOutputs(out, frames);
    float* left = out[0];
    float* right = out[1];
    while (frames > 0) {
        int span = frames;
        // Events due now are handled in slot order before the span is rendered.
        for (NoteEvent& event : queue) {
            if (event.kind == NoteEvent::kFree) continue;
            if (event.offset != 0) {
                if (event.offset < span) span = event.offset;
                continue;
            }
            if (event.kind == NoteEvent::kNoteOn) {
                handleNoteOn(event.note, event.velocity);
            } else {
                handleNoteOff(event.note);
            }
            event.kind = NoteEvent::kFree;
        }
        float* const channels[2] = {left, right};
        renderVoices(time, channels, span);
        for (NoteEvent& event : queue) {
            if (event.kind != NoteEvent::kFree) event.offset -= span;
        }
        left += span;
        right += span;
        time += span / SampleRate;
        frames -= span;
    }
}

void Instrument::renderVoices(double time, float* const* out, int frames) {
    for (Voice* voice : voices) {
        if (voice->active) voice->render(time, out, frames);
    }
}

void Instrument::allNotesOff() {
    for (Voice* voice : voices) {
        if (voice->active) voice->release();
    }
    monoActive = false;
    stackCount = 0;
    for (uint8_t& flag : held) flag = 0;
    for (NoteEvent& event : queue) event.kind = NoteEvent::kFree;
}

void Instrument::setVoiceMode(int32_t mode) {
    if (mode == voiceMode) return;
    allNotesOff();
    for (Voice* voice : voices) voice->active = false;
    voiceMode = mode;
}

void Instrument::noteOn(int note, int velocity, int offset) { queueEvent(NoteEvent::kNoteOn, note, velocity, offset); }

void Instrument::noteOff(int note, int offset) { queueEvent(NoteEvent::kNoteOff, note, -1, offset); }

void Instrument::queueEvent(int32_t kind, int note, int velocity, int offset) {
    for (NoteEvent& event : queue) {
        if (event.kind != NoteEvent::kFree) continue;
        event.kind = kind;
        event.offset = offset < 0 ? 0 : offset;
        event.note = note;
        if (kind == NoteEvent::kNoteOn) event.velocity = velocity;
        return;
    }
}

void Instrument::handleNoteOn(int note, int velocity) {
    if (voiceMode != kMono) {
        allocateVoices(note, velocity);
        return;
    }
    if (note < 0 || note > 127) return;
    held[note] = 1;
    pushNote(note);
    if (monoActive) {
        for (Voice* voice : voices) {
            if (voice->active) voice->glideTo(note);
        }
        return;
    }
    monoActive = true;
    allocateVoices(note, velocity);
}

// A full stack is first compacted: entries whose note is no longer held, and older
// duplicates of a note that sits higher up (or is being pushed), can never become the top
// again, because popping skips them. Dropping them keeps the stack's behaviour that of an
// unbounded one, and with at most 128 distinct held notes there is always room afterwards.
void Instrument::pushNote(int note) {
    if (stackCount == kStackSize) {
        uint8_t seen[128] = {};
        seen[note] = 1;
        int32_t kept = 0;
        int32_t reversed[kStackSize];
        for (int32_t i = stackCount - 1; i >= 0; --i) {
            const int32_t entry = noteStack[i];
            if (held[entry] == 0 || seen[entry] != 0) continue;
            seen[entry] = 1;
            reversed[kept++] = entry;
        }
        for (int32_t i = 0; i < kept; ++i) noteStack[i] = reversed[kept - 1 - i];
        stackCount = kept;
    }
    noteStack[stackCount++] = note;
}

void Instrument::handleNoteOff(int note) {
    if (voiceMode != kMono) {
        for (Voice* voice : voices) {
            if (voice->active && voice->note == note) voice->release();
        }
        return;
    }
    if (note < 0 || note > 127) return;
    held[note] = 0;
    if (stackCount == 0 || noteStack[stackCount - 1] != note) return;
    while (stackCount > 0 && held[noteStack[stackCount - 1]] == 0) --stackCount;
    if (stackCount > 0) {
        const int32_t top = noteStack[stackCount - 1];
        for (Voice* voice : voices) {
            if (voice->active) voice->glideTo(top);
        }
        return;
    }
    monoActive = false;
    for (uint8_t& flag : held) flag = 0;
    for (Voice* voice : voices) {
        if (voice->active) voice->release();
    }
}

// Starts up to unisonCount free voices in pool order, without stealing. The first voice
// found gets the full detune and pan s, the last none and pan 1 - s; each step in float.
void Instrument::allocateVoices(int note, int velocity) {
    const int32_t count = unisonCount;
    int32_t k = count;
    for (int i = 0; k > 0 && i < kVoiceCount; ++i) {
        Voice* voice = voices[i];
        if (voice->active) continue;
        k -= 1;
        const float e = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : static_cast<float>(k);
        const float voiceDetune = e * unisonDetune;
        const float voicePan = (2.0f * unisonSpread - 1.0f) * (e - 0.5f) + 0.5f;
        voice->startNote(note, velocity, voiceDetune, voicePan);
    }
}
