// libFuzzer target for the interpreter and the line builder: random program bytes and run
// inputs, a few runs on one interpreter and builder, an instruction budget so that every input
// ends. Checks that the state left behind stays within the limits and that every index names a
// vertex that exists.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"

namespace {

// Enough for real programs, small enough that an input full of ARCs stays within tens of MB.
constexpr uint64_t kBudget = 20000;
constexpr size_t kHeaderBytes = 14;

template <class T>
T take(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void checkState(const TurtleVm& vm, const LineBuilder& builder) {
    check(vm.stack.count <= kStackLimit);
    check(vm.gosubDepth <= kGosubLimit);
    check(vm.callDepth <= kCallLimit);
    check(vm.loopDepth <= kLoopLimit);
    check(vm.variables.scopeDepth <= kCallLimit);
    check(vm.executed <= kBudget);
    for (const uint32_t index : builder.indices) check(index == kRestartIndex || index < builder.vertices.count);
}

}  // namespace

// Input: time (f32), tempo (f32), seed (u32), beats per bar (i8), runs (u8, 1-4), then the program.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const float time = take<float>(data);
    const float tempo = take<float>(data + 4);
    const uint32_t seed = take<uint32_t>(data + 8);
    const int32_t beatsPerBar = static_cast<int8_t>(data[12]);
    const uint32_t runs = 1 + data[13] % 4;
    const uint8_t* program = data + kHeaderBytes;
    const size_t length = size - kHeaderBytes;

    TurtleVm vm;
    vm.budget = kBudget;
    LineBuilder builder;
    for (uint32_t i = 0; i < runs; ++i) {
        builder.reset();
        vm.run(program, length, &builder, time, tempo, beatsPerBar, seed);
        checkState(vm, builder);
        builder.finish();
    }
    return 0;
}
