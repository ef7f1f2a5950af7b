// The diagnostic log: printf-style, and in this program it writes nothing.
#pragma once

void logLine(const char* format, ...);
