// The frame loop over the platform's message pump.
#include "app/frame_loop.h"

#include <cstdio>

#include "app/gl_refusal.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

void reportSoundBreaks(SoundBreaks breaks) {
    if (breaks.count == 0) return;
    char line[96];
    std::snprintf(line, sizeof line, "vexlit: the sound broke up %u times, the longest for %u ms",
                  static_cast<unsigned>(breaks.count), static_cast<unsigned>(breaks.longestMilliseconds));
    writeErrorLine(line);
}

}  // namespace

void runFrameLoop(GlWindow& window, ShowPlayer& player, bool loop) {
    for (;;) {
        const WindowMessage message = windowPollMessage();
        const bool asked = message == WindowMessage::Quit;
        if (asked) player.quit = 1;
        if (message == WindowMessage::Resized && window.followResize())
            player.resize(window.picture.width, window.picture.height);
        // A background program is built at the first frame that asks for one.
        if (player.tickShow() == FrameResult::ShaderFailed)
            refuseToRun("the OpenGL driver could not compile or link the show's shaders");
        const bool quit = player.quit != 0;
        window.swapBuffers();
        if (quit && loop && !asked) {
            player.restart();
            continue;
        }
        if (quit) {
            // The stream thread, its sound buffer and the workers end before the process does:
            // a process ending under a playing buffer's feet once in a while crashed on its way out.
            reportSoundBreaks(player.stopMusic());
            exitProcess(0);
        }
    }
}
