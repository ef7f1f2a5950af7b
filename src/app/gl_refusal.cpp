// Refusing to run on a GL context that cannot draw the show, rather than playing a black window.
#include "app/gl_refusal.h"

#include "platform/process.h"

void refuseToRun(const char* reason) {
    exitOnStopRequest(1);
    showMessageBox(reason, "Dang", MessageBoxIcon::Warning);
    exitProcess(1);
}
