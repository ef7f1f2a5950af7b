// POSIX text for the user: the terminal's output streams.
#include <cstdio>

#include "platform/process.h"

void showText(const char* text, bool error) {
    std::FILE* stream = error ? stderr : stdout;
    std::fputs(text, stream);
    std::fflush(stream);
}
