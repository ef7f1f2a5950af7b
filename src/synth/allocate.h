// Construction on the process heap for the devices and voices, which end through destroy().
#pragma once

#include <new>
#include <utility>

#include "runtime/heap.h"

// A T built in place from the arguments (rtAlloc does not return on failure).
template <class T, class... A>
T* allocate(A&&... arguments) {
    return new (rtAlloc(sizeof(T))) T(std::forward<A>(arguments)...);
}
