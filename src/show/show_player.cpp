// Show assembly: one program item per row, the glow rows gathered under one glow group that
// is drawn after everything else.
#include "show/show_player.h"

#include "audio/built_in_song.h"
#include "render/gl_functions.h"
#include "render/glow_group.h"
#include "render/render_target.h"
#include "show/audio_root.h"
#include "show/program_item.h"

namespace {

constexpr float kTempo = 120.0f;
constexpr int32_t kBeatsPerBar = 4;
constexpr int32_t kGlowTextures = 3;  // the children's image, the horizontal and the vertical pass

// The oldest GLSL the shaders compile under (their version line is lowered down to it).
constexpr int kOldestGlsl = 430;

// `prefix` then `name`, cut to the buffer.
const char* joined(char* buffer, uint64_t size, const char* prefix, const char* name) {
    // `end + 1 < size` leaves room for the terminator in both loops: a buffer of 160 bytes holds
    // at most 159 characters, and the rest of a long name is dropped.
    uint64_t end = 0;
    for (uint64_t i = 0; prefix[i] != '\0' && end + 1 < size; ++i) buffer[end++] = prefix[i];
    for (uint64_t i = 0; name[i] != '\0' && end + 1 < size; ++i) buffer[end++] = name[i];
    buffer[end] = '\0';
    return buffer;
}

}  // namespace

bool ShowPlayer::buildShow(const ShowSurface* window, const char** failure, const ShowEntry* table, uint32_t rowCount,
                           PerformanceClock* clock) {
    // Only the pointer is kept, so the surface must stay alive as long as stopMusic may be called.
    surface = window;
    *failure = nullptr;
    const char* missing = nullptr;
    if (!GlFunctions::load(&missing)) {
        // Static, because the caller reads the text through `failure` after this function has
        // returned.
        static char text[160];
        *failure = joined(text, sizeof text, "the OpenGL driver lacks an entry point the show needs: ", missing);
        return false;
    }
    if (!kGlEs && gl.glslVersion < kOldestGlsl) {
        *failure = "the OpenGL driver offers no GLSL 4.30 or newer, which the show's shaders need";
        return false;
    }
    const int32_t rate = builtInSongSampleRate();
    root = window->soundEnabled ? new AudioRoot(rate, AudioRoot::makeSongPlayer, clock) : new TimerRoot(rate, clock);

    // The range starts inverted, so without glow rows hi stays below lo and no glow group is made.
    // Glow rows of 10 to 20 and 15 to 40 give 10 and 40.
    float lo = 1e9f;
    float hi = -1e9f;
    for (uint32_t i = 0; i < rowCount; ++i) {
        if (!table[i].glow) continue;
        if (table[i].start < lo) lo = table[i].start;
        if (table[i].end > hi) hi = table[i].end;
    }
    if (hi > lo) {
        target = new RenderTarget();
        target->textureCount = kGlowTextures;
        target->width = static_cast<int32_t>(window->width);
        target->height = static_cast<int32_t>(window->height);
        target->create();
        glow = new GlowGroup(target, hi);
        glow->startTime = lo;
        glow->blend = 0.825f;
        glow->glow = 1.5f;
        glow->blur = static_cast<float>(window->height);
        glow->aspect = window->aspect;
    }

    for (uint32_t i = 0; i < rowCount; ++i) {
        ProgramItem* item = new ProgramItem(table[i], window->aspect, &shaderFailed);
        item->tempo = kTempo;
        item->beatsPerBar = kBeatsPerBar;
        // A glow row goes under the root when no group was made, as when the glow rows span no
        // time.
        Group* parent = glow != nullptr && table[i].glow ? static_cast<Group*>(glow) : root;
        addChild(parent, item);
    }
    // Added last because children are drawn in the order added: the glow rows come after every
    // plain row, wherever they stand in the table.
    if (glow != nullptr) addChild(root, glow);

    // Initialises the tree, so every node must have been added by now, and the shader results can
    // be tested only afterwards.
    root->start(0.0f);
    if (shaderFailed != 0 || (glow != nullptr && !glow->shader.built)) {
        *failure = "the OpenGL driver could not compile or link the show's shaders";
        return false;
    }
    // Starts the music, or for the timer clock reads the counter again, which leaves out the time
    // that initialising the tree took.
    root->resume();

    endTime = 0.0f;
    for (uint32_t i = 0; i < rowCount; ++i)
        if (table[i].end > endTime) endTime = table[i].end;
    return true;
}

SoundBreaks ShowPlayer::stopMusic() {
    // The cast below relies on soundEnabled still having the value with which buildShow chose the
    // root's type.
    if (root == nullptr || !surface->soundEnabled) return {};
    AudioPlayer* music = static_cast<AudioRoot*>(root)->player;
    return music != nullptr ? music->stop() : SoundBreaks{};
}

void ShowPlayer::resize(uint32_t width, uint32_t height) {
    // The target and the glow group are made together, so this one test covers both.
    if (target == nullptr) return;
    target->resize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    glow->blur = static_cast<float>(height);
}

FrameResult ShowPlayer::tickShow() {
    beginFrame();
    root->tick();
    // Tested after the tick, so the first frame past the end is still drawn; a time equal to
    // endTime does not end the show.
    if (root->time > endTime) quit = 1;
    return shaderFailed != 0 ? FrameResult::ShaderFailed : FrameResult::Drawn;
}

FrameResult ShowPlayer::drawShowAt(float t) {
    beginFrame();
    // Bypasses tick, so root->time and quit keep their values.
    root->update(t);
    return shaderFailed != 0 ? FrameResult::ShaderFailed : FrameResult::Drawn;
}

void ShowPlayer::restart() {
    // The timer clock counts from 0 again; the music clock starts a fresh song and stream.
    root->seekSamples(0);
    root->resume();
    // Neither call above writes time, and a paused music clock would go on handing out the old
    // one.
    root->time = 0.0f;
    quit = 0;
}
