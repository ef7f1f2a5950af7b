// Process-level services: exit, and the message box used for start-up failures.
#pragma once

enum class MessageBoxIcon { None, Warning };

// Modal; returns when the user dismisses it. Without a display the text goes to stderr.
void showMessageBox(const char* text, const char* caption, MessageBoxIcon icon);

// Writes `text` and a line break on stderr (on Windows also to a debugger).
void writeErrorLine(const char* text);

// Ends the process at once with `code`; nothing is torn down.
[[noreturn]] void exitProcess(int code);
