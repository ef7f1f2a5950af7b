// Entry: configuration, window, show, frame loop. The process reads no argument, file or
// environment variable; everything it plays is built in.
#include "app/display_config.h"
#include "app/frame_loop.h"
#include "app/gl_refusal.h"
#include "app/gl_window.h"
#include "app/log.h"
#include "app/setup_dialog.h"
#include "platform/process.h"
#include "render/gl_functions.h"
#include "runtime/heap.h"
#include "show/show_player.h"

// Runs the start-up steps in the order they depend on each other: defaults, dialog, window with
// its GL context, show, frame loop. The config carries the user's choice from the dialog to the
// window, whose real size then feeds the show. A failure or Cancel ends the process on the spot.
int main() {
    DisplayConfig* config = static_cast<DisplayConfig*>(rtAlloc(sizeof(DisplayConfig)));
    setDisplayDefaults(config);
    SetupDialogParams* params = static_cast<SetupDialogParams*>(rtAlloc(sizeof(SetupDialogParams)));
    setDialogDefaults(params, config);
    DialogFailure failure{};
    if (runSetupDialog(params, &failure) == -1) reportDialogFailure(failure);

    logLine("Params: device: [%s] %s at %d x %d, %d bpp, %s : %s", config->deviceName, config->deviceDescription,
            config->width, config->height, config->colorBits, config->fullscreen ? "fullscreen" : "windowed",
            config->sound ? "sound on" : "silent");
    // Replaces the default profile of 1, and must come before createWindow, which reads it.
    config->contextProfile = 4;
    if (config->cancelled) {
        rtFree(params);
        rtFree(config);
        exitProcess(0);
    }

    GlWindow* window = new GlWindow();
    // No message is needed here, as createWindow has already shown one.
    if (!window->createWindow(*config)) exitProcess(1);
    window->setTitle(config->title);

    ShowSurface* surface = new ShowSurface{window->width, window->height, window->aspect, window->soundEnabled != 0};
    ShowPlayer* player = new ShowPlayer();
    const char* unusable = nullptr;
    if (!player->buildShow(surface, &unusable)) refuseToRun(unusable);

    // GL calls need the current context that createWindow set up.
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Does not return, so the objects allocated above live until the process ends.
    runFrameLoop(*window, *player);
}
