// The one growable array of the program: capacity 0 -> 8 -> doubling (a reserve may jump
// further), entries copied into a new block on growth, never shrinking. clear() keeps the
// capacity, so a steady state of per-frame resets allocates nothing.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/heap.h"
#include "runtime/memory.h"

template <class T>
struct GrowArray {
    static_assert(std::is_trivially_copyable_v<T>, "entries are moved by byte copy");

    T* items = nullptr;
    uint64_t count = 0;
    uint64_t capacity = 0;

    // Returns the slot just written.
    T* push(const T& value) {
        const T copy = value;  // value may live in the block that grow() releases
        if (count == capacity) grow();
        items[count] = copy;
        return &items[count++];
    }

    void grow() { growTo(capacity == 0 ? 8 : capacity * 2); }

    // Grows once, by the rule or straight to `wanted` when doubling is not enough.
    void reserve(uint64_t wanted) {
        if (capacity >= wanted) return;
        const uint64_t doubled = capacity == 0 ? 8 : capacity * 2;
        growTo(doubled < wanted ? wanted : doubled);
    }

    // Moves the entries into a new block of `newCapacity`, at least the count.
    void growTo(uint64_t newCapacity) {
        T* newItems = static_cast<T*>(rtAlloc(newCapacity * sizeof(T)));
        if (count != 0) rtCopy(newItems, items, count * sizeof(T));
        rtFree(items);
        items = newItems;
        capacity = newCapacity;
    }

    void clear() { count = 0; }
    void release() {
        rtFree(items);
        items = nullptr;
        count = 0;
        capacity = 0;
    }

    T& operator[](uint64_t index) { return items[index]; }
    const T& operator[](uint64_t index) const { return items[index]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
};
