// Construction on the process heap for the devices and voices, which end through destroy().
#pragma once

#include <new>
#include <utility>

#include "runtime/heap.h"

// A T built in place from the arguments, or null when the allocation fails.
template <class T, class... A>
T* allocate(A&&... arguments) {
    void* memory = rtAlloc(sizeof(T));
    return memory != nullptr ? new (memory) T(std::forward<A>(arguments)...) : nullptr;
}
