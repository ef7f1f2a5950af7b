// Windows heap primitive under rtAlloc: the process heap, which serialises its callers; and the
// report of a heap that ran out, on the standard error handle when there is one.
#include "runtime/heap.h"

#include <windows.h>

void* heapAcquire(uint64_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void heapRelease(void* pointer) { HeapFree(GetProcessHeap(), 0, pointer); }

void heapExhausted(uint64_t size) {
    // A stack buffer and one write: nothing here may ask the heap for more.
    char text[96];
    const int length = wsprintfA(text, "vexlit: out of memory (%I64u bytes asked for)\n", size);
    OutputDebugStringA(text);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE && length > 0)
        WriteFile(error, text, static_cast<DWORD>(length), &written, nullptr);
    ExitProcess(kHeapExhaustedExitCode);
}
