// The diagnostic log discards its input: nothing is formatted or written.
#include "app/log.h"

void logLine(const char*, ...) {}
