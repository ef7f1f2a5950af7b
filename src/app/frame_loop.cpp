// The frame loop over the platform's message pump.
#include "app/frame_loop.h"

#include "platform/process.h"
#include "platform/window.h"
#include "render/gl_functions.h"

void runFrameLoop(GlWindow& window, TimerRoot& root) {
    bool quit = false;
    for (;;) {
        if (windowPollMessage() == WindowMessage::Quit) quit = true;
        root.tick();
        const bool quitNow = quit;
        window.swapBuffers();
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        if (quitNow) exitProcess(0);
    }
}
