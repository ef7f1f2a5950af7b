// Defaults of the configuration records.
#include "app/display_config.h"

#include "runtime/memory.h"

void setDisplayDefaults(DisplayConfig* config) {
    // Zeroing first gives a defined value to the fields not set below, such as the aspect, where
    // 0:0 means auto.
    rtFill(config, 0, sizeof *config);
    config->width = 640;
    config->height = 480;
    config->colorBits = 32;
    config->depthBits = 16;
    config->stencilBits = 8;
    config->fullscreen = 0;
    config->cancelled = 0;
    config->sound = 1;
    config->windowClassName = "AClass";
    config->title = kShowTitle;
    config->contextProfile = 1;
    config->loop = 0;
}

// Fills only `params`. The config is stored as a pointer and not initialised here, so it needs its
// own setDisplayDefaults() call and must outlive `params`.
void setDialogDefaults(SetupDialogParams* params, DisplayConfig* config) {
    rtFill(params, 0, sizeof *params);
    params->dialogId = 101;
    params->fullscreenCheckId = 1002;
    params->soundCheckId = 1003;
    params->deviceComboId = 1004;
    params->resolutionComboId = 1006;
    params->loopCheckId = 1007;
    params->aspectComboId = 1008;
    params->config = config;
}
