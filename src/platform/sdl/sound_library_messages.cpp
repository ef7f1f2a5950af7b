// The libraries' message handlers, reached through the shared libraries SDL itself loads, so
// that neither is linked in. Both are kept loaded: the handlers must stay in place for as long
// as SDL (or ALSA's PulseAudio plugin) may call into them.
#include "platform/sdl/sound_library_messages.h"

#include <dlfcn.h>

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    void* symbol = dlsym(alsa, "snd_lib_error_set_handler");
    if (symbol != nullptr) reinterpret_cast<SetAlsaErrorHandler>(symbol)(ignoreAlsaMessage);
}

// PulseAudio logs through its common library, a dependency of the client library, whose
// target is set from a parsed name: the record stays opaque to us. Its errors are logged
// whatever the level, so only the "null" target keeps them back.
using ParseTarget = void* (*)(const char* name);
using SetTarget = int (*)(void* target);
using FreeTarget = void (*)(void* target);

void silencePulse() {
    void* pulse = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (pulse == nullptr) return;
    const auto parse = reinterpret_cast<ParseTarget>(dlsym(pulse, "pa_log_parse_target"));
    const auto set = reinterpret_cast<SetTarget>(dlsym(pulse, "pa_log_set_target"));
    const auto release = reinterpret_cast<FreeTarget>(dlsym(pulse, "pa_log_target_free"));
    if (parse == nullptr || set == nullptr || release == nullptr) return;
    void* target = parse("null");
    if (target == nullptr) return;
    set(target);
    release(target);
}

bool silenceAll() {
    silenceAlsa();
    silencePulse();
    return true;
}

}  // namespace

void silenceSoundLibraryMessages() {
    static const bool silenced = silenceAll();
    (void)silenced;
}
