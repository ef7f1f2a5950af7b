// Windows process services: exit, a line on stderr, and MessageBoxA for start-up failures (warnings
// are top-most with the warning icon, plain boxes have only OK).
#include "platform/process.h"

#include <windows.h>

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

// TerminateProcess, as _exit on POSIX: the DLLs' detach code does not run, so no driver tears
// down threads and buffers behind the back of threads killed in the middle of using them.
// ExitProcess only should that fail.
void exitProcess(int code) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    ExitProcess(static_cast<UINT>(code));
}
