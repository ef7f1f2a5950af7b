// Serialisation of a described song into the stream, in the order of audio/song_stream.h.
#include "song_writer/song_writer.h"

#include <algorithm>

#include "runtime/little_endian.h"

namespace song_writer {

namespace {

// Writes a drafted song into one growing byte buffer, field after field with no padding. Each list
// is preceded by its u32 count, so the order of the calls in write is the format itself and a
// reader must follow the same order. The two helpers below prepare parts of a draft: genericBlock
// builds the bytes of a device block, and patternOf turns notes with absolute times into
// delta-coded events.
struct Out {
    std::vector<uint8_t> bytes;
    // Returns the first of the n new bytes. The pointer holds only until the next append, which
    // may move the buffer.
    uint8_t* grow(size_t n) {
        bytes.resize(bytes.size() + n);
        return bytes.data() + bytes.size() - n;
    }
    void u8(uint8_t v) { bytes.push_back(v); }
    void u32(uint32_t v) { storeU32(grow(4), v); }
    void f32(float v) { storeF32(grow(4), v); }
    void f64(double v) { storeF64(grow(8), v); }
    void count(size_t n) { u32(static_cast<uint32_t>(n)); }
};

}  // namespace

std::vector<uint8_t> write(const SongDraft& song) {
    Out o;
    o.u32(song.tempo);
    o.u32(song.sampleRate);
    o.f64(song.lengthSeconds);
    o.count(song.devices.size());
    for (const DeviceDraft& d : song.devices) {
        o.u8(d.type);
        o.count(d.block.size());
        o.bytes.insert(o.bytes.end(), d.block.begin(), d.block.end());
    }
    o.count(song.patterns.size());
    for (const PatternDraft& p : song.patterns) {
        o.count(p.events.size());
        for (const EventDraft& e : p.events) {
            o.u32(e.delta);
            // The high bit of the note byte tells the two kinds apart. Note 60 off is the single
            // byte 0xBC; note 60 on is 0x3C followed by the velocity. The mask keeps a note value
            // from setting that bit.
            if (e.off) {
                o.u8(static_cast<uint8_t>(0x80 | (e.note & 0x7F)));
            } else {
                o.u8(e.note & 0x7F);
                o.u8(e.velocity);
            }
        }
    }
    o.count(song.tracks.size());
    for (const TrackDraft& t : song.tracks) {
        o.f32(t.gain);
        o.count(t.inputs.size());
        for (const InputDraft& i : t.inputs) {
            o.u32(i.source);
            o.u32(i.channelPair);
            o.f32(i.gain);
        }
        o.count(t.chain.size());
        for (uint32_t d : t.chain) o.u32(d);
        o.u32(t.pattern);
        o.count(t.lanes.size());
        for (const LaneDraft& l : t.lanes) {
            o.u32(l.position);
            o.u32(l.parameter);
            o.count(l.points.size());
            for (const PointDraft& p : l.points) {
                o.u32(p.delta);
                o.u8(p.value);
            }
        }
    }
    return o.bytes;
}

std::vector<uint8_t> genericBlock(const std::vector<float>& values) {
    Out o;
    for (float v : values) o.f32(v);
    // The length counts itself: three values give 4 * 3 + 4 = 16, the size of the whole block.
    o.u32(static_cast<uint32_t>(4 * values.size() + 4));
    return o.bytes;
}

// Each note becomes an on and an off with absolute times, which are sorted and then turned into
// differences. A note 60 from 0 to 100, struck again from 100 to 200, gives on, off, on, off with
// deltas 0, 100, 0, 100.
PatternDraft patternOf(const std::vector<Note>& notes) {
    struct Timed {
        uint32_t time;
        int order;  // offs (0) before ons (1) at one frame
        size_t index;
        EventDraft event;
    };
    std::vector<Timed> timed;
    for (size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        timed.push_back({n.start, 1, i, EventDraft{0, n.note, false, n.velocity}});
        timed.push_back({n.start + n.length, 0, i, EventDraft{0, n.note, true, 0}});
    }
    std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
        if (a.time != b.time) return a.time < b.time;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    PatternDraft p;
    uint32_t last = 0;
    for (Timed& t : timed) {
        // Times never decrease after the sort, so this unsigned difference cannot wrap. The first
        // event's delta counts from frame 0.
        t.event.delta = t.time - last;
        last = t.time;
        p.events.push_back(t.event);
    }
    return p;
}

}  // namespace song_writer
