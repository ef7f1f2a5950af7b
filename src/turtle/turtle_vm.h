// The turtle bytecode interpreter: runs one program from its first byte into a LineBuilder.
#pragma once

#include <cstdint>

#include "runtime/grow_array.h"
#include "turtle/variable_tables.h"

struct LineBuilder;

// An active procedure call.
struct CallFrame {
    uint16_t returnPc;        // offset of the instruction after the CALL
    uint8_t savedScopeDepth;  // scope depth before the call
    uint16_t base;            // operand-stack count below the arguments
};

// An active counted loop.
struct LoopRecord {
    uint16_t bodyPc;  // offset of the first instruction of the body
    float remaining;
};

// Limits of one run, with kCallLimit and kScopeVariables of the variable tables.
constexpr uint32_t kStackLimit = 256;
constexpr uint32_t kGosubLimit = 32;
constexpr uint32_t kLoopLimit = 16;

// One interpreter per program item, reused every frame: nothing of a run survives into the next
// except the free-running random state and the capacities of the arrays, so a steady state of
// runs allocates nothing. Owns its arrays; neither the program bytes nor the builder.
struct TurtleVm {
    static constexpr uint64_t kUnlimited = ~uint64_t{0};

    const uint8_t* code = nullptr;  // the program of the current run
    uint64_t length = 0;
    float time = 0.0f;
    float tempo = 0.0f;
    int32_t beatsPerBar = 4;
    GrowArray<float> stack;  // at most kStackLimit values
    uint16_t gosubReturns[kGosubLimit] = {};
    uint64_t gosubDepth = 0;
    CallFrame callFrames[kCallLimit] = {};
    uint64_t callDepth = 0;
    LoopRecord loops[kLoopLimit] = {};
    uint64_t loopDepth = 0;
    VariableTables variables;
    int32_t freeRandom = 12345;  // never reset: RANDOM differs from run to run
    int32_t seededRandom = 0;    // set from the seed at the start of every run

    // Loop ends found by the forward scan in this run: (start offset << 16) | end offset, 0 when
    // empty (a scan never starts at offset 0).
    static constexpr uint32_t kLoopEndSlots = 64;
    uint32_t loopEnds[kLoopEndSlots] = {};

    // Instructions a run may execute before it ends with failure. The show runs unlimited;
    // tools and the fuzzer set a budget to stop programs that never end.
    uint64_t budget = kUnlimited;
    uint64_t executed = 0;  // instructions the last budgeted run executed

    TurtleVm() = default;
    TurtleVm(const TurtleVm&) = delete;
    TurtleVm& operator=(const TurtleVm&) = delete;
    ~TurtleVm();

    // Runs the program to END (true) or to its first failure (false). Whatever was drawn before
    // a failure stays in the builder, which the caller has reset for this run.
    bool run(const uint8_t* program, uint64_t programLength, LineBuilder* builder, float runTime, float runTempo,
             int32_t runBeatsPerBar, uint32_t seed);

  private:
    template <bool kBudgeted>
    bool execute(LineBuilder* builder);
};
