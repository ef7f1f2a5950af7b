// ALSA's error handler, reached through the shared library SDL itself loads, so that neither
// links against ALSA.
#include "platform/sdl/alsa_messages.h"

#include <dlfcn.h>

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

bool installSilentHandler() {
    // Kept loaded: the handler must stay in place for as long as SDL may call into ALSA.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return false;
    void* symbol = dlsym(alsa, "snd_lib_error_set_handler");
    if (symbol == nullptr) return false;
    reinterpret_cast<SetAlsaErrorHandler>(symbol)(ignoreAlsaMessage);
    return true;
}

}  // namespace

void silenceAlsaMessages() {
    static const bool installed = installSilentHandler();
    (void)installed;
}
