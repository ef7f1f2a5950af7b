// Byte copy and fill, the heap routines, and the growth rule of the growable array.
#include "runtime/memory.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/process.h"
#include "runtime/grow_array.h"
#include "runtime/heap.h"

// Under AddressSanitizer a heap that cannot give a block returns null, as the C library's does,
// instead of stopping the test: the heap death test below needs that null.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

TEST(RtCopy, OverlappingTowardsLowerAddresses) {
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    rtCopy(bytes, bytes + 2, 6);
    const uint8_t expected[8] = {3, 4, 5, 6, 7, 8, 7, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
}

TEST(RtCopy, UpwardsCopyRepeatsTheLeadingBytes) {
    // Copying from the lowest address up smears a forward overlap: the defined behaviour.
    uint8_t bytes[6] = {9, 8, 0, 0, 0, 0};
    rtCopy(bytes + 2, bytes, 4);
    const uint8_t expected[6] = {9, 8, 9, 8, 9, 8};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
}

TEST(RtFill, LowByteAndZeroCount) {
    uint8_t bytes[4] = {1, 2, 3, 4};
    rtFill(bytes, 0x1ab, 0);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(rtFill(bytes, 0x1ab, 3), bytes);
    EXPECT_EQ(bytes[0], 0xab);
    EXPECT_EQ(bytes[2], 0xab);
    EXPECT_EQ(bytes[3], 4);
}

TEST(RtHeap, NullFreeAndNewRouting) {
    rtFree(nullptr);
    int* value = new int(42);
    EXPECT_EQ(*value, 42);
    delete value;
    EXPECT_EQ(rtZero(), 0u);
}

TEST(RtHeapDeathTest, AFailedAllocationEndsTheProcessWithOneMessage) {
    // No heap gives 2^62 bytes; rtAlloc must not hand its caller the null.
    EXPECT_EXIT(
        {
            void* block = rtAlloc(uint64_t{1} << 62);
            rtFree(block);
            exitProcess(0);
        },
        // A failure like any other in the tools' convention: exit code 1.
        ::testing::ExitedWithCode(1), "runtime_tests: out of memory \\(4611686018427387904 bytes asked for\\)\n$");
}

TEST(GrowArray, CapacityZeroEightThenDoubling) {
    struct GrowCase {
        int pushes;
        uint64_t capacity;
    };
    constexpr GrowCase kGrowth[] = {{0, 0}, {1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {33, 64}};
    for (const GrowCase& c : kGrowth) {
        GrowArray<int> array;
        for (int i = 0; i < c.pushes; ++i) array.push(i * 3);
        EXPECT_EQ(array.capacity, c.capacity) << c.pushes;
        EXPECT_EQ(array.count, static_cast<uint64_t>(c.pushes));
        for (int i = 0; i < c.pushes; ++i) EXPECT_EQ(array[i], i * 3);
        array.release();
    }
}

TEST(GrowArray, ReserveGrowsOnceToTheDoubledOrTheWantedCapacity) {
    struct ReserveCase {
        int pushes;
        uint64_t wanted;
        uint64_t capacity;
    };
    constexpr ReserveCase kReserves[] = {{0, 0, 0},   {0, 5, 8},   {0, 300, 300}, {9, 16, 16},
                                         {9, 17, 32}, {9, 40, 40}, {9, 3, 16}};
    for (const ReserveCase& c : kReserves) {
        GrowArray<int> array;
        for (int i = 0; i < c.pushes; ++i) array.push(i * 3);
        array.reserve(c.wanted);
        EXPECT_EQ(array.capacity, c.capacity) << c.pushes << " then " << c.wanted;
        EXPECT_EQ(array.count, static_cast<uint64_t>(c.pushes));
        for (int i = 0; i < c.pushes; ++i) EXPECT_EQ(array[i], i * 3);
        array.release();
    }
}

TEST(GrowArray, ClearKeepsCapacityAndBlock) {
    GrowArray<int> array;
    for (int i = 0; i < 9; ++i) array.push(i);
    int* block = array.items;
    array.clear();
    for (int i = 0; i < 16; ++i) array.push(i);
    EXPECT_EQ(array.items, block);
    EXPECT_EQ(array.capacity, 16u);
    array.release();
}

TEST(GrowArray, PushingAnOwnElementAcrossGrowth) {
    GrowArray<int> array;
    for (int i = 0; i < 8; ++i) array.push(100 + i);
    array.push(array[3]);
    EXPECT_EQ(array[8], 103);
    array.release();
}

}  // namespace
