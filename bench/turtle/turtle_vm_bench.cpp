// Interpreter throughput and the cost of one frame's run, with building, of the built-in programs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/programs.h"
#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"
#include "turtle_asm/assembler.h"

namespace {

// Instructions one run executes, counted by a budgeted run.
uint64_t instructionsPerRun(const uint8_t* program, uint32_t size, float time) {
    TurtleVm vm;
    LineBuilder builder;
    vm.budget = TurtleVm::kUnlimited - 1;
    vm.run(program, size, &builder, time, 120.0f, 4, 1);
    return vm.executed;
}

// One frame as a program item runs it: reset the builder, run the program unbudgeted.
void runFrames(benchmark::State& state, const uint8_t* program, uint32_t size, float time) {
    TurtleVm vm;
    LineBuilder builder;
    for (auto _ : state) {
        builder.reset();
        const bool ok = vm.run(program, size, &builder, time, 120.0f, 4, 1);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(builder.vertices.items);
    }
    const uint64_t instructions = instructionsPerRun(program, size, time);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * instructions));
    state.counters["instructions"] = static_cast<double>(instructions);
    state.counters["vertices"] = static_cast<double>(builder.vertices.count);
}

void BM_TreeRun(benchmark::State& state) { runFrames(state, kProgramTree, kProgramTreeSize, 130.0f); }
void BM_DialRun(benchmark::State& state) { runFrames(state, kProgramDial, kProgramDialSize, 3.0f); }

// Dispatch alone: a counted loop of stack and arithmetic instructions that draws nothing.
constexpr const char* kArithmeticLoop = R"(
    PUSH 1000
    REPEAT
        PUSH 1
        PUSH 2
        ADD
        DUP
        MUL
        PUSH 3
        SUB
        TIME
        ADD
        DROP
    END_REPEAT
    END
)";

void BM_ArithmeticLoop(benchmark::State& state) {
    const turtle_asm::Assembly assembly = turtle_asm::assemble(kArithmeticLoop);
    if (!assembly.ok()) {
        state.SkipWithError("the loop does not assemble");
        return;
    }
    runFrames(state, assembly.bytes.data(), static_cast<uint32_t>(assembly.bytes.size()), 1.0f);
}

BENCHMARK(BM_ArithmeticLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialRun)->Unit(benchmark::kMicrosecond);

}  // namespace
