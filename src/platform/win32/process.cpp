// Windows process services: exit, a line on stderr, MessageBoxA for start-up failures (warnings
// are top-most with the warning icon, plain boxes have only OK) and for text for the user.
#include "platform/process.h"

#include <windows.h>

#include "platform/win32/box_text.h"

void showMessageBox(const char* text, const char* caption, MessageBoxIcon icon) {
    const UINT flags = icon == MessageBoxIcon::Warning ? MB_TOPMOST | MB_ICONWARNING : MB_OK;
    MessageBoxA(nullptr, text, caption, flags);
}

void writeErrorLine(const char* text) {
    char line[256];
    const int length = wsprintfA(line, "%s\n", text);
    OutputDebugStringA(line);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE)
        WriteFile(error, line, static_cast<DWORD>(length), &written, nullptr);
}

void showText(const char* text, bool error) {
    // A script that started the program with its output redirected gets the text there too.
    HANDLE stream = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (stream != nullptr && stream != INVALID_HANDLE_VALUE) {
        DWORD length = 0;
        while (text[length] != '\0') ++length;
        DWORD written = 0;
        WriteFile(stream, text, length, &written, nullptr);
    }
    // The stream keeps the terminal's columns; the box gets them laid out for its font.
    static char box[4096];
    layOutForBox(text, box, sizeof box);
    MessageBoxA(nullptr, box, "vexlit", MB_OK | (error ? MB_ICONWARNING : MB_ICONINFORMATION));
}

// TerminateProcess, as _exit on POSIX: the DLLs' detach code does not run, so no driver tears
// down threads and buffers behind the back of threads killed in the middle of using them.
// ExitProcess only should that fail.
void exitProcess(int code) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    ExitProcess(static_cast<UINT>(code));
}

void exitOnStopRequest(int) {}
