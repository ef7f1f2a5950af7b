// POSIX heap primitive under rtAlloc: the C library's allocator, and the report of a heap that
// ran out, on stderr under the name the process was started as (the show or one of its tools).
#include "runtime/heap.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/process.h"

void* heapAcquire(uint64_t size) { return std::malloc(size); }

void heapRelease(void* pointer) { std::free(pointer); }

void heapExhausted(uint64_t size) {
    // A stack buffer and one write: nothing here may ask the heap for more.
    char text[96];
    const int length = std::snprintf(text, sizeof text, "%.32s: out of memory (%llu bytes asked for)\n",
                                     program_invocation_short_name, static_cast<unsigned long long>(size));
    if (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, static_cast<size_t>(length));
        (void)written;  // nothing more can be done when stderr is gone too
    }
    exitProcess(kHeapExhaustedExitCode);
}
