// Process-level services: exit, the message box used for start-up failures, and text for the user.
#pragma once

enum class MessageBoxIcon { None, Warning };

// Modal; returns when the user dismisses it. Without a display the text goes to stderr.
void showMessageBox(const char* text, const char* caption, MessageBoxIcon icon);

// Writes `text` and a line break on stderr (on Windows also to a debugger).
void writeErrorLine(const char* text);

// Text for the person who started the program (the usage, the version, a bad flag): stdout, or
// stderr for an error. A Windows window program has no console, so there it is also shown in a
// message box.
void showText(const char* text, bool error);

// Ends the process at once with `code`; nothing is torn down.
[[noreturn]] void exitProcess(int code);

// From now on a request to stop (SIGINT, SIGTERM) ends the process at once with `code`, for
// the box shown before an exit: the toolkit's box would otherwise keep the request waiting
// until it is dismissed. Windows has no such signals; there it does nothing.
void exitOnStopRequest(int code);
