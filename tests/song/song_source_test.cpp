// The song notation: phrases into events, placements, ordering within a frame, and the
// errors a musician sees, each with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "song_source/note_names.h"
#include "song_source/song_events.h"
#include "song_source/song_text.h"

namespace {

using song_source::FrameEvent;

// Checks the song notation from text to timed notes. One helper parses a body behind this header,
// expands its first pattern and turns each event's frame back into a step number, so expectations
// read as short strings; another returns the first error from parsing or expansion. At 120 BPM a
// bar lasts 2 s, so the 152 s declared here are bars 0 to 75, or 1216 steps. The tests go from
// note names and step lengths through phrases and placements to error messages.
const char* kHeader = "song tempo 120 rate 44100 length 152.0\n";

// The events of the source's first pattern, as "step:on/off:note[:velocity]" strings.
std::vector<std::string> eventsOf(const std::string& body) {
    song_source::SongSpec song;
    std::string error;
    EXPECT_TRUE(song_source::parseSongText(kHeader + body + "track t gain 1 pattern p\n", "s.song", &song, &error))
        << error;
    std::vector<FrameEvent> events;
    EXPECT_TRUE(song_source::patternEvents(song, song.patterns.at(0), "s.song", &events, &error)) << error;
    std::vector<std::string> out;
    for (const FrameEvent& e : events) {
        // Counts up to the first step at or after the event. Frame 11025 stops at step 2, since
        // step 1 is at 5512; the equality check below then catches a frame that lies between
        // steps.
        int step = 0;
        while (song_source::stepFrame(step, 120, 44100) < e.frame) ++step;
        EXPECT_EQ(song_source::stepFrame(step, 120, 44100), e.frame) << "off the grid";
        out.push_back(std::to_string(step) + (e.on ? ":on:" : ":off:") + song_source::noteName(e.note) +
                      (e.on ? ":" + std::to_string(e.velocity) : ""));
    }
    return out;
}

// Expands the patterns as well as parsing, because a source can parse and still hold a placement
// that does not fit. Returns an empty string when both stages accept the text.
std::string errorOf(const std::string& text) {
    song_source::SongSpec song;
    std::string error;
    if (!song_source::parseSongText(text, "s.song", &song, &error)) return error;
    for (const song_source::PatternSpec& p : song.patterns) {
        std::vector<FrameEvent> events;
        if (!song_source::patternEvents(song, p, "s.song", &events, &error)) return error;
    }
    return "";
}

}  // namespace

TEST(NoteNames, ParseAndName) {
    struct Case {
        const char* text;
        int note;
    };
    // C4 is 60 and an octave is 12, so C-1 is 0 and G9 is 127, the two ends of the range. The
    // accidental applies after the octave is taken, which makes Cb4 the same note as B3, not B4.
    for (const Case& c :
         {Case{"C4", 60}, {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"B3", 59}, {"Cb4", 59}, {"C-1", 0}, {"G9", 127}}) {
        int note = -1;
        EXPECT_TRUE(song_source::parseNoteName(c.text, &note)) << c.text;
        EXPECT_EQ(note, c.note) << c.text;
    }
    // G#9 would be 128 and C10 132, both above the range; the others are malformed, as letters
    // must be upper case and an octave is required.
    for (const char* bad : {"H4", "c4", "C", "C10", "G#9", "A4x", ""}) {
        int note = -1;
        EXPECT_FALSE(song_source::parseNoteName(bad, &note)) << bad;
    }
    for (int n = 0; n < 128; ++n) {
        int back = -1;
        ASSERT_TRUE(song_source::parseNoteName(song_source::noteName(n), &back)) << n;
        EXPECT_EQ(back, n);
    }
}

TEST(SongText, StepsAreSixteenthsOfAlternatingLength) {
    EXPECT_EQ(song_source::stepFrame(0, 120, 44100), 0u);
    // A step is 5512.5 frames. Rounding down each position, instead of adding up a rounded length,
    // makes each pair of steps exactly 11025 frames, so nothing drifts over the 1216 steps.
    for (int step = 0; step < 1216; ++step)
        EXPECT_EQ(song_source::stepFrame(step + 1, 120, 44100) - song_source::stepFrame(step, 120, 44100),
                  step % 2 == 0 ? 5512u : 5513u);
}

TEST(SongText, PhraseTokensBecomeNotes) {
    // Each token takes one step and '|' takes none, so in the first case C3 starts at step 4 and
    // the phrase ends at step 6.
    struct Case {
        const char* phrase;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // '_' holds, '.' and the next note release, the phrase's end releases what sounds.
        {"A1 _ . A2 | C3 _", {"0:on:A1:100", "2:off:A1", "3:on:A2:100", "4:off:A2", "4:on:C3:100", "6:off:C3"}},
        // A chord with a velocity; a struck-again note is released before it restarts.
        {"A3+C4+E4@90 A3",
         {"0:on:A3:90", "0:on:C4:90", "0:on:E4:90", "1:off:A3", "1:off:C4", "1:off:E4", "1:on:A3:100", "2:off:A3"}},
        // A slide starts the new note before it releases the old one, so a mono voice glides.
        {"E5 ~A5 .", {"0:on:E5:100", "1:on:A5:100", "1:off:E5", "2:off:A5"}},
        // Hits at the phrase's note: normal, accented, soft; '^' sends only note-offs.
        {"x X o ^G3+A3",
         {"0:on:C4:100", "1:off:C4", "1:on:C4:127", "2:off:C4", "2:on:C4:50", "3:off:C4", "3:off:G3", "3:off:A3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eventsOf(std::string("phrase f\n  ") + c.phrase + "\npattern p\n  0: f\n"), c.events) << c.phrase;
}

TEST(SongText, PlacementsTransposeRepeatAndRest) {
    // Bar 1 starts at step 16. The two-step phrase plays twice an octave up, at 16 and 18, then
    // rest takes a whole bar from 20 to 36, where f-2 lowers A1 to G1.
    EXPECT_EQ(
        eventsOf("phrase f hit A1 vel 80\n  x .\npattern p\n  1: f+12*2 rest f-2\n"),
        (std::vector<std::string>{"16:on:A2:80", "17:off:A2", "18:on:A2:80", "19:off:A2", "36:on:G1:80", "37:off:G1"}));
    // Two placements at one bar merge in time order.
    EXPECT_EQ(eventsOf("phrase a\n  C4 . .\nphrase b\n  . E4\npattern p\n  0: a\n  0: b\n"),
              (std::vector<std::string>{"0:on:C4:100", "1:off:C4", "1:on:E4:100", "2:off:E4"}));
}

TEST(SongText, ErrorsNameTheLine) {
    struct Case {
        std::string text;
        const char* error;
    };
    const std::string h = kHeader;
    const Case cases[] = {
        {"", "s.song:0: no 'song tempo BPM rate HZ length SECONDS' line"},
        {h + "phrase f\n  H4\n", "s.song:3: 'H4' is not a note"},
        {h + "phrase f\n  _ C4\n", "s.song:3: '_' holds a note, but none is sounding"},
        {h + "phrase f\n  ~C4\n", "s.song:3: '~' slides from a note, but none is sounding"},
        {h + "phrase f\n  C4@0\n", "s.song:3: a velocity must be a whole number in 1..127"},
        {h + "pattern p\n  0: g\n", "s.song:3: unknown phrase 'g'"},
        {h + "phrase f\n  C4\nphrase f\n", "s.song:4: phrase 'f' is declared twice"},
        {h + "phrase f\n  G9\npattern p\n  0: f+1\ntrack t gain 1 pattern p\n", "s.song:5: phrase 'f' transposed by 1"},
        {h + "phrase f\n  C4\npattern p\n  76: f\ntrack t gain 1 pattern p\n", "s.song:5: phrase 'f' plays past"},
        {h + "device d synth\ntrack a gain 1 chain d pattern p\n", "s.song:3: unknown pattern 'p'"},
        {h + "device d synth\npattern p\ntrack a gain 1 chain d pattern p\ntrack b gain 1 chain d pattern p\n",
         "s.song:5: device 'd' already plays in track 'a'"},
        {h + "device d sampler\n", "s.song:2: a sampler names its sample"},
        {h + "device d synth\n  volume 0.5x\n", "s.song:3: unknown unit 'x'"},
        {h + "  C4\n", "s.song:2: an indented line belongs under a device, phrase or pattern"},
        {h + "pattern p\n", "s.song:2: no tracks"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(c.text);
        // rfind from position 0 matches only at the start, so the expected text may be a prefix of
        // the message but must begin with the file and line.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nwanted: " << c.error;
    }
}
