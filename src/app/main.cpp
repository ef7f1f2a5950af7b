// Entry: configuration (from the flags, else the setup dialog), window, show, frame loop. Apart
// from the flags, the process reads no file and no setting of its own; everything it plays is
// built in.
#include "app/command_line.h"
#include "app/display_config.h"
#include "app/frame_loop.h"
#include "app/gl_refusal.h"
#include "app/gl_window.h"
#include "app/label_text.h"
#include "app/log.h"
#include "app/setup_dialog.h"
#include "platform/process.h"
#include "runtime/heap.h"
#include "show/show_player.h"

namespace {

// A bad flag or value: its line, then the usage; exit code 2 as command-line tools give.
[[noreturn]] void refuseFlags(const char* error) {
    static char text[2048];
    TextBuilder(text, sizeof text).text(error).text("\n").text(usageText());
    showText(text, true);
    exitProcess(2);
}

// What the dialog's OK would have stored, changed as the flags say.
void configureFromFlags(const LaunchFlags& flags, DisplayConfig* config) {
    DisplaySource* displays = systemDisplays();
    if (displays == nullptr) {
        showText(displaysFailure(), true);
        exitProcess(1);
    }
    // Kept for the life of the process, as the dialog's state is.
    static DialogState state;
    state.open(config, displays, &processDeviceList(*displays));
    char error[kLaunchErrorCapacity];
    if (!applyLaunchFlags(flags, &state, error, sizeof error)) refuseFlags(error);
}

}  // namespace

int main(int argc, char** argv) {
    LaunchFlags flags;
    char error[kLaunchErrorCapacity];
    if (!parseLaunchFlags(argc, argv, &flags, error, sizeof error)) refuseFlags(error);
    if (flags.help) {
        showText(usageText(), false);
        exitProcess(0);
    }
    if (flags.version) {
        static char line[64];
        TextBuilder(line, sizeof line).text(versionText()).text("\n");
        showText(line, false);
        exitProcess(0);
    }

    DisplayConfig* config = static_cast<DisplayConfig*>(rtAlloc(sizeof(DisplayConfig)));
    setDisplayDefaults(config);
    SetupDialogParams* params = static_cast<SetupDialogParams*>(rtAlloc(sizeof(SetupDialogParams)));
    setDialogDefaults(params, config);
    if (flags.startsShow) {
        configureFromFlags(flags, config);
    } else {
        DialogFailure failure{};
        if (runSetupDialog(params, &failure) == -1) reportDialogFailure(failure);
    }

    logLine("Params: device: [%s] %s at %d x %d, %d bpp, %s : %s", config->deviceName, config->deviceDescription,
            config->width, config->height, config->colorBits, config->fullscreen ? "fullscreen" : "windowed",
            config->sound ? "sound on" : "silent");
    config->contextProfile = 4;
    if (config->cancelled) {
        rtFree(params);
        rtFree(config);
        exitProcess(0);
    }

    GlWindow* window = new GlWindow();
    if (!window->createWindow(*config)) exitProcess(1);
    window->setTitle(config->title);

    const PictureFrame& picture = window->picture;
    ShowSurface* surface = new ShowSurface{picture.width, picture.height, picture.aspect, window->soundEnabled != 0};
    ShowPlayer* player = new ShowPlayer();
    const char* unusable = nullptr;
    if (!player->buildShow(surface, &unusable)) refuseToRun(unusable);
    window->applyViewport();
    runFrameLoop(*window, *player, config->loop != 0);
}
