// Interpreter behaviour: endings and failures, arithmetic and NaN rules, loops and the loop-end
// scan, variables and scopes, calls and subroutines, generators, music time, turtle instructions.
#include "turtle/turtle_vm.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/turtle/code.h"
#include "turtle/line_builder.h"
#include "turtle_asm/assembler.h"

namespace {

// Besides being an operand, this is what result() returns for an empty stack. NaN equals nothing,
// so a later EXPECT_EQ on that value fails as well.
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Comparing the bit patterns tells -0 from +0 and one NaN from another, which == on floats can't
// do.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// An assembler error is recorded as a non-fatal failure and the bytes are still returned, so the
// calling test goes on and may report follow-up failures. Look at the diagnostics first.
std::vector<uint8_t> assembled(const std::string& source) {
    const turtle_asm::Assembly assembly = turtle_asm::assemble(source);
    for (const turtle_asm::Diagnostic& d : assembly.errors) ADD_FAILURE() << formatDiagnostic("test", d);
    return assembly.bytes;
}

// GoogleTest builds a new fixture for each test, but within one test the same VM and builder go
// through many runs. The cases therefore also check that nothing harmful is left over from the run
// before, including a failed one.
class Vm : public ::testing::Test {
  protected:
    TurtleVm vm;
    LineBuilder builder;

    // Resets the builder but not the VM: clearing the stack, variables and depths is left to
    // TurtleVm::run, and several tests depend on it. The VM's state stays readable after the call,
    // whether it succeeded or not.
    bool run(const std::vector<uint8_t>& program, float time = 0.0f, float tempo = 120.0f, int32_t bpb = 4,
             uint32_t seed = 1) {
        builder.reset();
        vm.budget = 1000000;  // a broken test must fail, not hang
        return vm.run(program.data(), program.size(), &builder, time, tempo, bpb, seed);
    }
    // Returns a copy, so values from one run can be compared with those of a later run that
    // refills the VM's stack.
    std::vector<float> stack() const { return {vm.stack.begin(), vm.stack.end()}; }
    // Runs a program that must end with exactly one value on the stack, and returns it.
    float result(Code code, float time = 0.0f, float tempo = 120.0f) {
        // The code is taken by value, so END goes onto a copy. Callers must leave END out of what
        // they pass here.
        return result(code.op(END).done(), time, tempo);
    }
    // For programs that already contain their END. The checks are non-fatal, so the empty case
    // needs its own branch: count is unsigned, and count - 1 would wrap round to a huge index.
    float result(const std::vector<uint8_t>& program, float time = 0.0f, float tempo = 120.0f) {
        const bool ok = run(program, time, tempo);
        EXPECT_TRUE(ok);
        EXPECT_EQ(vm.stack.count, 1u);
        return vm.stack.count == 0 ? kNan : vm.stack[vm.stack.count - 1];
    }
};

TEST_F(Vm, EndingsAndFailures) {
    struct Case {
        const char* name;
        std::vector<uint8_t> program;
        bool ok;
        uint64_t stackAfter;
    };
    // The last column pins what a failing instruction leaves behind. ADD pops its one value before
    // it finds the second missing, so 0 remain; CALL compares the argument count with the stack
    // first and leaves the 1 value in place. An empty program ends well, yet a non-empty one that
    // runs past its last byte without END fails.
    const Case cases[] = {
        {"empty program", {}, true, 0},
        {"END alone", {END}, true, 0},
        {"PUSH without operand", {PUSH}, false, 0},
        {"PUSH with half an operand", {PUSH, 0, 0}, false, 0},
        {"JMP with half an operand", {JMP, 0}, false, 0},
        {"DROP on empty stack", {DROP}, false, 0},
        {"second pop of ADD fails, first value lost", Code().push(1).op(ADD).op(END).done(), false, 0},
        {"RGB with two values loses both", Code().push(1).push(2).op(RGB).op(END).done(), false, 0},
        {"runs off the end", Code().push(1).done(), false, 1},
        {"jump past the end", Code().op(JMP).u16(500).done(), false, 0},
        {"unassigned 37", {37}, false, 0},
        {"unassigned 77", {77}, false, 0},
        {"unassigned 255", {255}, false, 0},
        {"RET at top level", {RET}, false, 0},
        {"END_REPEAT without loop", {END_REPEAT, END}, false, 0},
        {"NEXT without loop", {NEXT, END_REPEAT, END}, false, 0},
        {"POP_STATE with none saved", {POP_STATE, END}, false, 0},
        {"PARAMS of 9", Code().op(PARAMS).u16(9).done(), false, 0},
        {"PARAMS missing a value", Code().push(1).params({0, 1}).op(END).done(), false, 0},
        {"CALL with fewer values than arguments", Code().push(1).label("p").call("p", 2).op(END).done(), false, 1},
        {"LOAD beyond the globals", Code().load(0).op(END).done(), false, 0},
        {"STORE beyond the globals loses its value", Code().push(1).store(3).op(END).done(), false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.program), c.ok) << c.name;
        EXPECT_EQ(vm.stack.count, c.stackAfter) << c.name;
    }
}

TEST_F(Vm, ProgramsBeyond16BitOffsetsFailAtOnce) {
    // The largest accepted size: 65534 one-byte instructions and END at offset 65534.
    std::vector<uint8_t> program(65535, PEN_DOWN);
    program.back() = END;
    EXPECT_TRUE(run(program));
    // With END in front, the 65536-byte program would stop successfully at its first instruction.
    // A false result can thus come only from a size check made before anything is executed.
    program.insert(program.begin(), END);
    EXPECT_FALSE(run(program));
}

TEST_F(Vm, StackHoldsAtMost256Values) {
    Code full;
    for (int i = 0; i < 256; ++i) full.push(static_cast<float>(i));
    // The copy must be taken before END is appended below, because op() changes the object it is
    // called on.
    Code over = full;
    EXPECT_TRUE(run(full.op(END).done()));
    EXPECT_EQ(vm.stack.count, 256u);
    // The 257th value is refused and the other 256 stay as they were: the top is still 255, not
    // 256.
    EXPECT_FALSE(run(over.push(256).op(END).done()));
    EXPECT_EQ(vm.stack.count, 256u);
    EXPECT_EQ(vm.stack[255], 255.0f);
    Code dup = Code();
    for (int i = 0; i < 256; ++i) dup.push(0);
    EXPECT_FALSE(run(dup.op(DUP).op(END).done()));
    EXPECT_FALSE(run(Code(dup).op(TIME).op(END).done()));
}

TEST_F(Vm, ArithmeticAndNanRules) {
    struct Case {
        float a, b;
        uint8_t op;
        float expected;
    };
    // The value pushed last is the right-hand operand: 5, 3, SUB gives 2. A divisor of either zero
    // gives 0 for DIV and MOD instead of infinity or NaN, while a NaN divisor passes through. MOD
    // takes the sign of the dividend, so -7 by 3 is -1 and 7 by -3 is 1. With NaN the ordered
    // comparisons and EQ give 0, and NE gives 1.
    const Case cases[] = {
        {5, 3, SUB, 2},       {6, 3, DIV, 2},      {2, 3, POW, 8},       {1, 0.0f, DIV, 0},    {1, -0.0f, DIV, 0},
        {1, kNan, DIV, kNan}, {-7, 3, MOD, -1},    {7, -3, MOD, 1},      {5.5f, 2, MOD, 1.5f}, {1, 0.0f, MOD, 0},
        {1, -0.0f, MOD, 0},   {kNan, kNan, EQ, 0}, {kNan, kNan, NE, 1},  {kNan, 1, LT, 0},     {kNan, 1, LE, 0},
        {1, kNan, GT, 0},     {1, kNan, GE, 0},    {1, 2, LT, 1},        {2, 2, LE, 1},        {2, 1, GT, 1},
        {2, 2, GE, 1},        {2, 2, EQ, 1},       {0.0f, -0.0f, EQ, 1}, {0.0f, -0.0f, NE, 0}, {1, kNan, MOD, kNan},
    };
    for (const Case& c : cases) {
        const float v = result(Code().push(c.a).push(c.b).op(c.op));
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(v)) << int(c.op);
        } else {
            // A bitwise check also demands +0 where 0 is expected, so 1 divided by -0 must not
            // give -0.
            EXPECT_EQ(bits(v), bits(c.expected)) << c.a << " op " << int(c.op) << " " << c.b;
        }
    }
    struct UnaryCase {
        float a;
        uint8_t op;
        float expected;
    };
    // SQRT gives 0 for a negative value and for NaN, so neither spreads into later arithmetic.
    const UnaryCase unary[] = {
        {-4, SQRT, 0}, {kNan, SQRT, 0}, {9, SQRT, 3}, {-3, ABS, 3}, {3, NEG, -3}, {0.0f, NEG, -0.0f}, {0, COS, 1},
    };
    for (const UnaryCase& c : unary) {
        EXPECT_NEAR(result(Code().push(c.a).op(c.op)), c.expected, 1e-6f) << int(c.op);
    }
    // The tolerance check above accepts either zero, so the sign that NEG gives to 0 is checked
    // again by its bits.
    EXPECT_EQ(bits(result(Code().push(0).op(NEG))), bits(-0.0f));
    // ABS clears the sign bit alone, of zeros and NaNs too.
    EXPECT_EQ(bits(result(Code().push(-0.0f).op(ABS))), 0u);
    EXPECT_EQ(bits(result(Code().push(std::bit_cast<float>(0xffc00001u)).op(ABS))), 0x7fc00001u);
}

TEST_F(Vm, ConditionsTreatNanAsTrue) {
    struct Case {
        float value;
        uint8_t op;
        bool jumps;
    };
    // The test is against zero alone: both zeros count as false, and NaN, being unequal to zero,
    // counts as true. JZ and JNZ must stay exact opposites for the same value.
    const Case cases[] = {{0.0f, JZ, true},   {-0.0f, JZ, true}, {kNan, JZ, false}, {2.0f, JZ, false},
                          {0.0f, JNZ, false}, {kNan, JNZ, true}, {-1.0f, JNZ, true}};
    for (const Case& c : cases) {
        // Pushes 1 when the jump is taken, 0 when it falls through.
        Code code;
        code.push(c.value).to(c.op, "taken").push(0).op(END).label("taken").push(1).op(END);
        ASSERT_TRUE(run(code.done()));
        EXPECT_EQ(stack(), std::vector<float>{c.jumps ? 1.0f : 0.0f}) << c.value << " " << int(c.op);
    }
}

// Counts the passes of a loop body in global 0.
Code countedLoop(float count) {
    // At top level LOCAL writes to the global table, so repeating it in the body overwrites the
    // counter. The final LOAD leaves the counter as the single value that result() expects, and
    // result() adds the END.
    Code code;
    code.push(0).local(0).push(count).op(REPEAT).load(0).push(1).op(ADD).local(0).op(END_REPEAT).load(0);
    return code;
}

TEST_F(Vm, RepeatCounts) {
    struct Case {
        float count, passes;
    };
    // The figures fit a count that drops by one at END_REPEAT and goes round again while it is
    // above 0: 2.5, 1.5 and 0.5 make three passes. Counts of 0 or less skip the body. NaN is not
    // caught by that entry test, runs the body once, and then fails the test for another pass.
    const Case cases[] = {{3, 3}, {2.5f, 3}, {1, 1}, {0.5f, 1}, {0, 0}, {-1, 0}, {kNan, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(result(countedLoop(c.count)), c.passes) << c.count;
        EXPECT_EQ(vm.loopDepth, 0u);
    }
    Code nested;
    nested.push(0).local(0).push(3).op(REPEAT).push(4).op(REPEAT).load(0).push(1).op(ADD).local(0);
    nested.ops({END_REPEAT, END_REPEAT}).load(0);
    EXPECT_EQ(result(nested), 12.0f);
}

TEST_F(Vm, LoopEndScan) {
    // A skipped body whose operands hold END_REPEAT bytes: the scan steps over operands.
    const float trap = std::bit_cast<float>(0x18181818u);
    // The skipped body would fail if it were run, since 0x1818 is beyond the globals. Taking a
    // byte of an operand for the loop's end would resume in the middle of an instruction, so the
    // scan has to know each operand's length, including the variable length of a PARAMS list.
    Code operands;
    operands.push(0).op(REPEAT).push(trap).op(PARAMS).u16(2).u16(0x1818).u16(0x1818);
    operands.withVariable(LOAD, 0x1818).call("x", 0x1818).label("x").op(END_REPEAT).push(5);
    EXPECT_EQ(result(operands), 5.0f);

    // Two skipped blocks whose scans start 64 bytes apart, passed three times each: every scan
    // must find its own END_REPEAT, however the interpreter remembers earlier scans.
    Code apart;
    apart.push(0).local(0).push(3).op(REPEAT).push(0).op(REPEAT);
    // The offset just after the inner REPEAT, which is where the scan for its END_REPEAT starts.
    const size_t firstScan = apart.bytes.size();
    apart.push(1).op(DROP).op(END_REPEAT);
    while (apart.bytes.size() + 6 != firstScan + 64) apart.op(PEN_DOWN);
    // The 6 bytes allowed for in the padding condition are this PUSH with its four-byte operand
    // and the REPEAT, so the second scan starts exactly 64 bytes after the first. If it were given
    // the first block's end, the run would go back into the padding and could circle until the
    // budget fails it. The outer loop's three passes make both scans repeat.
    apart.push(0).op(REPEAT).push(2).op(DROP).op(END_REPEAT).load(0).push(1).op(ADD).local(0).op(END_REPEAT).load(0);
    EXPECT_EQ(result(apart), 3.0f);

    // A nested REPEAT inside a skipped body needs its own END_REPEAT.
    Code nested;
    // Stopping at the first END_REPEAT would leave the second one to be executed with no active
    // loop, which is a failure.
    nested.push(0).ops({REPEAT, REPEAT, END_REPEAT, END_REPEAT}).push(6);
    EXPECT_EQ(result(nested), 6.0f);

    struct Case {
        const char* name;
        std::vector<uint8_t> program;
    };
    // A scan that reaches the end of the program without a match must fail there rather than read
    // on. The END instruction inside a body does not satisfy it, and neither do matching bytes
    // inside an operand.
    const Case failing[] = {
        {"count 0 and no END_REPEAT", Code().push(0).op(REPEAT).push(1).op(END).done()},
        {"REPEAT as the last byte", Code().push(0).op(REPEAT).done()},
        {"BREAK as the last byte", Code().op(BREAK).done()},
        {"END_REPEAT only inside an operand", Code().op(BREAK).push(trap).op(END).done()},
        {"PARAMS list running past the end", Code().op(BREAK).op(PARAMS).u16(3).u16(1).done()},
    };
    for (const Case& c : failing) EXPECT_FALSE(run(c.program)) << c.name;

    // BREAK with no active loop continues after the next END_REPEAT; that is no error.
    Code noLoop;
    // PUSH 1 is skipped, so 2 is the one value left.
    noLoop.op(BREAK).push(1).op(END_REPEAT).push(2);
    EXPECT_EQ(result(noLoop), 2.0f);
}

TEST_F(Vm, BreakAndNext) {
    // BREAK leaves the loop at once, discarding it.
    Code breaking;
    breaking.push(0).local(0).push(5).op(REPEAT).load(0).push(1).op(ADD).local(0).op(BREAK).op(END_REPEAT).load(0);
    EXPECT_EQ(result(breaking), 1.0f);
    EXPECT_EQ(vm.loopDepth, 0u);

    // NEXT jumps to the END_REPEAT, which counts down: a count of 1 ends the loop.
    for (const float count : {1.0f, 3.0f}) {
        Code next;
        next.push(0).local(0).push(count).op(REPEAT).load(0).push(1).op(ADD).local(0).op(NEXT);
        // If NEXT fell through, this would overwrite the counter with 99. Getting the count back
        // shows both that the rest of the body is skipped and that the remaining passes still take
        // place.
        next.push(99).local(0).op(END_REPEAT).load(0);
        EXPECT_EQ(result(next), count);
        EXPECT_EQ(vm.loopDepth, 0u);
    }
}

TEST_F(Vm, SeventeenthNestedLoopIsNotRecorded) {
    Code code;
    // A count of 1 lets each REPEAT enter its body, so the loops are still open at END. That is a
    // valid ending, and it leaves loopDepth where it stood, at the limit of 16.
    for (int i = 0; i < 17; ++i) code.push(1).op(REPEAT);
    code.op(END);
    EXPECT_TRUE(run(code.done()));
    EXPECT_EQ(vm.loopDepth, 16u);
}

TEST_F(Vm, GlobalVariables) {
    // LOCAL 5 grows the table to 6 entries: 3 reads 0, 6 is beyond it.
    EXPECT_EQ(result(Code().push(2).local(5).load(3)), 0.0f);
    EXPECT_EQ(vm.variables.globals.count, 6u);
    // STORE and LOAD need an existing entry; LOCAL is what makes one. After LOCAL 5 the valid
    // numbers are 0 to 5.
    EXPECT_FALSE(run(Code().push(2).local(5).load(6).op(END).done()));
    EXPECT_EQ(result(Code().push(2).local(5).push(7).store(5).load(5)), 7.0f);
    // Nothing survives into the next run.
    ASSERT_TRUE(run(Code().push(1).local(0).op(END).done()));
    EXPECT_FALSE(run(Code().load(0).op(END).done()));
    // The largest variable number works.
    EXPECT_EQ(result(Code().push(4).local(65535).load(65535)), 4.0f);
}

TEST_F(Vm, ScopesAreDynamic) {
    // The global 9 must be defined first, since STORE does not create it. inner defines nothing
    // itself, so its LOAD 1 finds the 5 in outer's scope and its STORE puts 6 back there. outer
    // then reads 6 and copies it out before its scope goes.
    const std::vector<uint8_t> program = assembled(R"(
        PUSH 0
        LOCAL 9
        JMP main
    outer:              ; defines 1 in its scope, calls inner, copies 1 to the global 9
        PUSH 5
        LOCAL 1
        CALL inner 0
        LOAD 1
        STORE 9
        RET
    inner:              ; sees and assigns its caller's 1
        LOAD 1
        PUSH 1
        ADD
        STORE 1
        RET
    main:
        CALL outer 0
        LOAD 9
        END
    )");
    EXPECT_EQ(result(program), 6.0f);
    // The scope is gone after the call: 1 is beyond the globals.
    EXPECT_EQ(vm.variables.scopeDepth, 0u);
    EXPECT_EQ(vm.variables.globals.count, 10u);
}

TEST_F(Vm, ScopeVariablesFrom64AreNeverFound) {
    // The procedure defines 70 in its scope, but LOAD 70 goes to the global table.
    const std::string procedure = R"(
        JMP main
    p:  PUSH 8
        LOCAL 70
        LOAD 70
        STORE 0
        RET
    main:
        PUSH 0
        LOCAL 0
        CALL p 0
        LOAD 0
        END
    )";
    // The extra lines give the global 70 the value 3. p's own 70 holds 8, and the result is still
    // 3.
    EXPECT_EQ(result(assembled("PUSH 3\nLOCAL 70\n" + procedure)), 3.0f);
    // Without them the global table has just entry 0, so LOAD 70 fails even though p has defined a
    // 70.
    EXPECT_FALSE(run(assembled(procedure)));
}

TEST_F(Vm, ParamsTakeArgumentsInPushOrder) {
    // The first value pushed goes to the first variable listed: v3 = 1, v1 = 2, v2 = 3, hence 100
    // + 20 + 3 = 123. Assigning them in pop order would give 321.
    const std::vector<uint8_t> program = assembled(R"(
        JMP main
    .proc digits 3 1 2  ; 0 := 100 * v3 + 10 * v1 + v2
        LOAD 3
        PUSH 100
        MUL
        LOAD 1
        PUSH 10
        MUL
        ADD
        LOAD 2
        ADD
        STORE 0
        RET
    main:
        PUSH 0
        LOCAL 0
        PUSH 1
        PUSH 2
        PUSH 3
        CALL digits
        LOAD 0
        END
    )");
    EXPECT_EQ(result(program), 123.0f);
    // At top level PARAMS defines in the global table.
    EXPECT_EQ(result(Code().push(4).push(5).params({2, 0}).load(2)), 4.0f);
}

TEST_F(Vm, ReturnUnwindsStackAndScopes) {
    // At RET the stack holds 7, one unused argument, and 1, 2, 3. Returning cuts it back to its
    // height below the two arguments, so only 7 remains; results have to travel through variables.
    const std::vector<uint8_t> program = assembled(R"(
        JMP main
    p:  PARAMS 0        ; takes one of its two arguments, pushes three values
        PUSH 1
        PUSH 2
        PUSH 3
        RET
    main:
        PUSH 7
        PUSH 1
        PUSH 2
        CALL p 2
        END
    )");
    ASSERT_TRUE(run(program));
    EXPECT_EQ(stack(), std::vector<float>{7.0f});
    EXPECT_EQ(vm.callDepth, 0u);
    EXPECT_EQ(vm.variables.scopeDepth, 0u);
}

// A procedure that calls itself while its argument is above 0, counting its calls in global 20.
std::vector<uint8_t> recursion(int depth) {
    // The argument lands in variable 0 of the call's own scope, while 20 is found in the global
    // table. An argument of 3 leads to calls with 3, 2, 1 and 0, so global 20 ends at depth + 1.
    return assembled(R"(
        PUSH 0
        LOCAL 20
        JMP main
    .proc r 0
        LOAD 20
        PUSH 1
        ADD
        STORE 20
        LOAD 0
        JZ back
        LOAD 0
        PUSH 1
        SUB
        CALL r
    back:
        RET
    main:
        PUSH )" + std::to_string(depth) +
                     R"(
        CALL r
        LOAD 20
        END
    )");
}

TEST_F(Vm, SixteenCallsNestButNotSeventeen) {
    ASSERT_TRUE(run(recursion(15)));  // 16 active calls
    EXPECT_EQ(stack(), std::vector<float>{16.0f});
    // The 17th call is refused as a failure, unlike a 17th loop or a 33rd GOSUB. The failed run
    // leaves its 16 calls and scopes in place, so the next run has to clear them.
    EXPECT_FALSE(run(recursion(16)));
    EXPECT_EQ(vm.callDepth, 16u);
    EXPECT_EQ(vm.variables.scopeDepth, 16u);
    // The next run starts clean again.
    ASSERT_TRUE(run(recursion(3)));
    EXPECT_EQ(stack(), std::vector<float>{4.0f});
}

TEST_F(Vm, RetInsideProcedureReturnsPastPendingGosub) {
    // RET looks at active procedure calls before pending GOSUBs. It goes straight back to main,
    // PUSH 99 is skipped, and the GOSUB entry is still pending at the end.
    const std::vector<uint8_t> program = assembled(R"(
        JMP main
    p:  GOSUB sub
        PUSH 99
        RET
    sub:
        RET             ; a procedure call is active: this returns from p
    main:
        PUSH 1
        CALL p 0
        PUSH 2
        END
    )");
    ASSERT_TRUE(run(program));
    EXPECT_EQ(stack(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(vm.gosubDepth, 1u);
}

// A subroutine that counts global 0 down from `depth`, calling itself once per count; at the
// bottom it ends the run (when `stopAtBottom`) or returns all the way back.
std::vector<uint8_t> gosubChain(int depth, bool stopAtBottom) {
    // GOSUB opens no scope, so the countdown in variable 0 is shared by all levels. A depth of 5
    // makes six GOSUBs: one from main and five from sub.
    return assembled(R"(
        JMP main
    sub:
        LOAD 0
        JZ bottom
        LOAD 0
        PUSH 1
        SUB
        STORE 0
        GOSUB sub
        RET
    bottom:
        )" + std::string(stopAtBottom ? "END" : "RET") +
                     R"(
    main:
        PUSH )" + std::to_string(depth) +
                     R"(
        LOCAL 0
        GOSUB sub
        PUSH 5
        END
    )");
}

TEST_F(Vm, GosubNestsAndThirtyThirdIsNotRecorded) {
    struct Case {
        int depth;
        uint64_t pending;
    };
    // depth + 1 GOSUBs are made; from the 33rd on they jump but are not recorded.
    for (const Case& c : {Case{5, 6}, Case{31, 32}, Case{40, 32}}) {
        ASSERT_TRUE(run(gosubChain(c.depth, true))) << c.depth;
        EXPECT_EQ(vm.gosubDepth, c.pending) << c.depth;
    }
    // 32 pending returns are all honoured on the way back.
    EXPECT_EQ(result(gosubChain(31, false)), 5.0f);
}

TEST_F(Vm, Generators) {
    const std::vector<uint8_t> program = Code().op(SEEDED_RANDOM).op(RANDOM).op(END).done();
    // This must be the VM's first run, because the free generator's expected value below assumes
    // its starting state.
    ASSERT_TRUE(run(program, 0, 120, 4, 0));
    const std::vector<float> first = stack();
    // Seed 0 steps to 12345; the free generator starts at 12345 and steps once.
    EXPECT_EQ(first[0], 12345.0f * 0x1p-31f);
    // Unsigned arithmetic wraps modulo 2^32, as the generator needs. The low 31 bits are then
    // scaled to a fraction.
    const uint32_t freeState = 12345u * 1103515245u + 12345u;
    EXPECT_EQ(first[1], static_cast<float>(freeState & 0x7fffffffu) * 0x1p-31f);
    // The seeded generator restarts from the seed given to the run, so its value repeats. The free
    // one carries on from the previous run, so its value changes.
    ASSERT_TRUE(run(program, 0, 120, 4, 0));
    EXPECT_EQ(stack()[0], first[0]);
    EXPECT_NE(stack()[1], first[1]);
    ASSERT_TRUE(run(program, 0, 120, 4, 7));
    EXPECT_NE(stack()[0], first[0]);
    // Values stay within [0, 1].
    Code many;
    // 200 values fit in the 256-entry stack. The upper bound is inclusive because the largest
    // 31-bit numbers round up to 2^31 as floats, which scales to exactly 1.
    for (int i = 0; i < 200; ++i) many.op(RANDOM);
    ASSERT_TRUE(run(many.op(END).done()));
    for (float v : stack()) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST_F(Vm, MusicTime) {
    struct Case {
        float time, tempo;
        uint8_t op;
        float expected;
    };
    // At 120 beats per minute 1.25 s is 2.5 beats: phase 0.5, count 2, and 2.5 / 4 = 0.625 of bar
    // 0. The pulse figures fit a rise during the first beat, 1 in the second, a fall in the third
    // and 0 in the fourth. A tempo of 0 or less gives 0 for the instructions tried here.
    const Case cases[] = {
        {1.25f, 120, BEAT_PHASE, 0.5f}, {1.25f, 120, BEAT_COUNT, 2},   {1.25f, 120, BAR_PHASE, 0.625f},
        {1.25f, 120, BAR_COUNT, 0},     {1.25f, 120, BAR_PULSE, 0.5f}, {0.25f, 120, BAR_PULSE, 0.5f},
        {0.6f, 120, BAR_PULSE, 1},      {1.8f, 120, BAR_PULSE, 0},     {5.0f, 120, BAR_COUNT, 2},
        {5.0f, 60, BEAT_COUNT, 5},      {1.25f, 0, BEAT_PHASE, 0},     {1.25f, 0, BAR_PHASE, 0},
        {1.25f, 0, BAR_PULSE, 0},       {9.0f, 0, BEAT_COUNT, 0},      {9.0f, -5, BAR_COUNT, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(result(Code().op(c.op), c.time, c.tempo), c.expected, 1e-6f)
            << int(c.op) << " at " << c.time << " tempo " << c.tempo;
    }
    EXPECT_EQ(result(Code().op(TIME), 3.5f), 3.5f);
    // Three beats per bar: t = 2 s is beat 4, bar 1 and a third.
    ASSERT_TRUE(run(Code().op(BAR_COUNT).op(BAR_PHASE).op(END).done(), 2.0f, 120.0f, 3));
    EXPECT_EQ(stack()[0], 1.0f);
    EXPECT_NEAR(stack()[1], 1.0f / 3.0f, 1e-6f);
}

TEST_F(Vm, StripEndMarkersFromPenAndMoves) {
    struct Case {
        const char* name;
        std::vector<uint8_t> program;
        float marker;
    };
    // One segment makes four vertices: two points with an adjacency vertex at either end. The
    // closing one carries the reason for the ending in normal.x. In these cases it lies at y = 2,
    // one segment length beyond the point at y = 1.
    const Case cases[] = {
        {"PEN_UP after a segment", Code().push(1).op(FORWARD).op(PEN_UP).op(END).done(), kMarkerPenUp},
        // LINE_TO draws whatever the pen, so a strip can be open with the pen up.
        {"FORWARD with the pen up", Code().op(PEN_UP).push(0).push(1).op(LINE_TO).push(1).op(FORWARD).op(END).done(),
         kMarkerMove},
        {"MOVE_BY", Code().push(1).op(FORWARD).push(1).push(1).op(MOVE_BY).op(END).done(), kMarkerMove},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(run(c.program)) << c.name;
        ASSERT_EQ(builder.vertices.count, 4u) << c.name;
        EXPECT_EQ(builder.vertices[3].normal.x, c.marker) << c.name;
        EXPECT_NEAR(builder.vertices[3].position.y, 2.0f, 1e-6f) << c.name;
        EXPECT_FALSE(builder.stripOpen) << c.name;
    }
    // With the pen up FORWARD only moves; PEN_DOWN starts nothing by itself.
    ASSERT_TRUE(run(Code().op(PEN_UP).push(3).op(FORWARD).op(PEN_DOWN).op(END).done()));
    EXPECT_EQ(builder.vertices.count, 0u);
    EXPECT_EQ(builder.position.y, 3.0f);
}

TEST_F(Vm, FaceOwnPositionStopsForward) {
    Code code;
    // Facing the turtle's own position gives no direction, so FORWARD 5 leaves it at (1, 1)
    // instead of producing NaN coordinates.
    code.push(1).push(1).op(MOVE_TO).push(1).push(1).op(FACE).push(5).op(FORWARD).op(END);
    ASSERT_TRUE(run(code.done()));
    EXPECT_EQ(builder.position.x, 1.0f);
    EXPECT_EQ(builder.position.y, 1.0f);
    // SET_HEADING gives a direction again: 90 degrees is up.
    ASSERT_TRUE(run(Code().push(90).op(SET_HEADING).push(2).op(FORWARD).op(END).done()));
    EXPECT_NEAR(builder.position.x, 0.0f, 2e-3f);  // sin(pi) is inexact
    EXPECT_NEAR(builder.position.y, 2.0f, 1e-6f);
    ASSERT_TRUE(run(Code().push(90).op(RIGHT).push(2).op(FORWARD).op(END).done()));
    EXPECT_NEAR(builder.position.x, 2.0f, 1e-3f);
}

TEST_F(Vm, PlaneInstructionsTakeOperandsInPushOrder) {
    Code code;
    // The turtle goes from (1, 2) to (4, 6), a length of 5. The kept line to the origin adds
    // sqrt(16 + 36), but the next LINE_TO starts again from (4, 6) and adds sqrt(25 + 9). Hence
    // the later vertex has the smaller progress, and maxProgress has to come from the kept one.
    code.push(1).push(2).op(MOVE_TO).push(3).push(4).op(LINE_BY).push(0).push(0).op(LINE_TO_KEEP);
    code.push(0.1f).push(0.2f).push(0.3f).op(RGB).push(9).push(9).op(LINE_TO).op(END);
    ASSERT_TRUE(run(code.done()));
    EXPECT_EQ(builder.vertices[1].position.x, 1.0f);
    EXPECT_EQ(builder.vertices[1].position.y, 2.0f);
    EXPECT_EQ(builder.vertices[2].position.x, 4.0f);
    EXPECT_EQ(builder.vertices[2].position.y, 6.0f);
    // LINE_TO_KEEP: the point joins the strip, the turtle stays, progress goes on from 5.
    EXPECT_EQ(builder.vertices[3].position.x, 0.0f);
    EXPECT_FLOAT_EQ(builder.vertices[3].progress, 5.0f + std::sqrt(52.0f));
    EXPECT_FLOAT_EQ(builder.vertices[4].progress, 5.0f + std::sqrt(34.0f));
    EXPECT_FLOAT_EQ(builder.maxProgress, 5.0f + std::sqrt(52.0f));
    EXPECT_EQ(builder.vertices[4].color.r, 0.1f);
    EXPECT_EQ(builder.vertices[4].color.b, 0.3f);
    EXPECT_EQ(builder.vertices[4].color.a, 1.0f);

    // Hue runs from 0 to 1, so 0.25 is 90 degrees, halfway between yellow and green: red 0.5,
    // green 1. The last operand is the alpha.
    ASSERT_TRUE(run(Code().push(0.25f).push(1).push(1).push(0.5f).op(BG_HSVA).op(END).done()));
    EXPECT_TRUE(builder.backgroundSet);
    EXPECT_NEAR(builder.background.r, 0.5f, 1e-6f);
    EXPECT_NEAR(builder.background.g, 1.0f, 1e-6f);
    EXPECT_EQ(builder.background.a, 0.5f);
    ASSERT_TRUE(run(Code().push(1).push(0).push(90).op(ARC).op(END).done()));
    EXPECT_EQ(builder.vertices.count, 32u);  // 30 segments, even though nothing set the pen
}

TEST_F(Vm, FailureKeepsTheDrawing) {
    // The line gives the leading adjacency vertex and two points. DROP then fails on the empty
    // stack, and the failed run does not close the strip, so there is no fourth vertex.
    ASSERT_FALSE(run(Code().push(1).push(0).op(LINE_TO).op(DROP).op(END).done()));
    EXPECT_EQ(builder.vertices.count, 3u);
    EXPECT_TRUE(builder.stripOpen);
}

TEST_F(Vm, BudgetEndsEndlessPrograms) {
    // A separate VM is needed because the fixture's run() sets the budget back to a million.
    TurtleVm endless;
    endless.budget = 1000;
    const std::vector<uint8_t> program = Code().label("top").to(JMP, "top").done();
    EXPECT_FALSE(endless.run(program.data(), program.size(), &builder, 0, 120, 4, 1));
    EXPECT_EQ(endless.executed, 1000u);
    // A program that fits the budget exactly still ends well.
    endless.budget = 3;
    // END counts against the budget too: PUSH, DROP and END make three, so a budget of 2 fails
    // just before the end.
    const std::vector<uint8_t> three = Code().push(1).op(DROP).op(END).done();
    EXPECT_TRUE(endless.run(three.data(), three.size(), &builder, 0, 120, 4, 1));
    endless.budget = 2;
    EXPECT_FALSE(endless.run(three.data(), three.size(), &builder, 0, 120, 4, 1));
}

TEST_F(Vm, SteadyStateReusesEveryBlock) {
    // Sixteen nested calls use every scope, so the first run makes the deepest one, index 15,
    // allocate as well. Equal pointers afterwards show that clearing between runs keeps the
    // blocks.
    const std::vector<uint8_t> program = recursion(15);
    ASSERT_TRUE(run(program));
    const float* stackItems = vm.stack.items;
    const float* globalItems = vm.variables.globals.items;
    const float* scopeItems = vm.variables.scopes[15].values.items;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(run(program));
        EXPECT_EQ(vm.stack.items, stackItems);
        EXPECT_EQ(vm.variables.globals.items, globalItems);
        EXPECT_EQ(vm.variables.scopes[15].values.items, scopeItems);
    }
}

}  // namespace
