// The interpreter loop: one switch over the opcode byte, inline operands read straight from
// the program, every failure ending the run at once with the builder left as it was drawn.
//
// --- Helpers ---        operand loads, the loop-end scan, the generators, music time
// --- Run start ---      TurtleVm::run resets the state of the previous run
// --- Dispatch loop ---  TurtleVm::execute: stack and variable access, then the opcodes in
//                        groups (stack and arithmetic, jumps, procedures, loops, variables,
//                        numbers, turtle, colours, states and music time, markers and progress)
#include "turtle/turtle_vm.h"

#include <bit>
#include <cstdint>

#include "runtime/little_endian.h"
#include "runtime/math.h"
#include "turtle/bytecode.h"
#include "turtle/line_builder.h"

// --- Helpers ---

namespace {

// Inline operand bytes per opcode for the loop-end scan; PARAMS adds its variable list.
struct OperandWidths {
    uint8_t bytes[256];
};

constexpr OperandWidths makeOperandWidths() {
    OperandWidths widths = {};
    for (uint32_t op = 0; op < 256; ++op) {
        widths.bytes[op] = static_cast<uint8_t>(opcodeInfo(static_cast<uint8_t>(op)).fixedOperandBytes());
    }
    return widths;
}

constexpr OperandWidths kOperandWidths = makeOperandWidths();

// The offset just after the END_REPEAT that matches a loop opened just before `from`. The scan
// is textual: it follows no jump and knows no procedure.
bool findLoopEnd(const uint8_t* code, uint32_t length, uint32_t from, uint32_t* result) {
    uint32_t at = from;
    uint32_t depth = 1;
    if (at >= length) return false;
    for (;;) {
        const uint8_t op = code[at];
        at += 1;
        if (op == REPEAT) {
            depth += 1;
        } else if (op == END_REPEAT) {
            depth -= 1;
            if (depth == 0) {
                *result = at;
                return true;
            }
        } else if (op == PARAMS) {
            // The count, then that many variable numbers.
            if (at + 2 > length) return false;
            at += 2 * static_cast<uint32_t>(loadU16(code + at));
        }
        at += kOperandWidths.bytes[op];
        if (at >= length) return false;
    }
}

// Both generators step the same 32-bit congruence; the value is the low 31 bits times 2^-31.
float nextRandom(int32_t* state) {
    const uint32_t s = static_cast<uint32_t>(*state) * 1103515245u + 12345u;
    *state = static_cast<int32_t>(s);
    return static_cast<float>(s & 0x7fffffffu) * std::bit_cast<float>(0x30000000u);
}

// min and max that return their first argument when a comparison fails (NaN).
float lesser(float a, float b) { return b < a ? b : a; }
float greater(float a, float b) { return a < b ? b : a; }

float beatsAt(float tempo, float time) { return tempo * time / 60.0f; }
float barsAt(float tempo, float time, int32_t beatsPerBar) {
    return beatsAt(tempo, time) / static_cast<float>(beatsPerBar);
}
float barPhaseAt(float tempo, float time, int32_t beatsPerBar) {
    return rtFmodF(barsAt(tempo, time, beatsPerBar), 1.0f);
}

Vec3 planePoint(const float* xy) { return Vec3{xy[0], xy[1], 0.0f}; }

}  // namespace

TurtleVm::~TurtleVm() { stack.release(); }

// --- Run start ---

bool TurtleVm::run(const uint8_t* program, uint64_t programLength, LineBuilder* builder, float runTime, float runTempo,
                   int32_t runBeatsPerBar, uint32_t seed) {
    code = program;
    length = programLength;
    time = runTime;
    tempo = runTempo;
    beatsPerBar = runBeatsPerBar;
    stack.count = 0;
    gosubDepth = 0;
    callDepth = 0;
    loopDepth = 0;
    variables.clear();
    seededRandom = static_cast<int32_t>(seed);
    executed = 0;
    if (length == 0) return true;
    // 16-bit offsets cannot address a longer program.
    if (length > kMaxProgramBytes) return false;
    return budget == kUnlimited ? execute<false>(builder) : execute<true>(builder);
}

// --- Dispatch loop ---

template <bool kBudgeted>
bool TurtleVm::execute(LineBuilder* builder) {
    const uint8_t* const bytes = code;
    const uint32_t end = static_cast<uint32_t>(length);
    uint32_t at = 0;
    uint64_t steps = 0;
    bool succeeded = false;
    // The operand stack lives in locals while the run lasts, so that it stays in registers
    // across the builder calls; its count is written back when the run ends. It gets its full
    // size in the first run, so that a push checks only the limit.
    stack.reserve(kStackLimit);
    float* const stackItems = stack.items;
    uint64_t stackCount = 0;

    // Operand reads and stack access; each returns false when the instruction fails.
    auto readU16 = [&](uint16_t* value) {
        if (at + 2 > end) [[unlikely]]
            return false;
        *value = loadU16(bytes + at);
        at += 2;
        return true;
    };
    auto readF32 = [&](float* value) {
        if (at + 4 > end) [[unlikely]]
            return false;
        *value = loadF32(bytes + at);
        at += 4;
        return true;
    };
    auto push = [&](float value) {
        if (stackCount == kStackLimit) [[unlikely]]
            return false;
        stackItems[stackCount++] = value;
        return true;
    };
    // Takes the top n values off the stack, deepest first into out. A stack that holds fewer
    // loses them all, as popping one by one would.
    auto pop = [&](float* out, uint32_t n) {
        if (stackCount < n) [[unlikely]] {
            stackCount = 0;
            return false;
        }
        stackCount -= n;
        for (uint32_t i = 0; i < n; ++i) out[i] = stackItems[stackCount + i];
        return true;
    };
    // Replaces the top two values a b by f(a, b).
    auto binary = [&](auto f) {
        if (stackCount < 2) [[unlikely]] {
            stackCount = 0;
            return false;
        }
        float* top = stackItems + stackCount - 2;
        top[0] = f(top[0], top[1]);
        stackCount -= 1;
        return true;
    };
    auto unary = [&](auto f) {
        if (stackCount == 0) [[unlikely]]
            return false;
        float* top = stackItems + stackCount - 1;
        top[0] = f(top[0]);
        return true;
    };
    // The innermost scope's mask and entries, kept in locals: most lookups end there.
    uint64_t topMask = 0;
    float* topValues = nullptr;
    VariableAccess vars{variables, topMask, topValues};
    // The scan is textual, so within a run its result depends on the starting offset alone;
    // a recursive procedure that skips the same block again and again scans it once.
    for (uint32_t& entry : loopEnds) entry = 0;
    auto loopEnd = [&](uint32_t from, uint32_t* result) {
        uint32_t& entry = loopEnds[from % kLoopEndSlots];
        if ((entry >> 16) == from) {
            *result = entry & 0xffffu;
            return true;
        }
        if (!findLoopEnd(bytes, end, from, result)) return false;
        entry = (from << 16) | *result;
        return true;
    };

    float in[4];
    uint16_t target = 0;
    uint16_t operand = 0;
    for (;;) {
        if (at >= end) break;
        if constexpr (kBudgeted) {
            if (steps == budget) break;
            steps += 1;
        }
        const uint8_t op = bytes[at];
        at += 1;
        switch (op) {
            case END: succeeded = true; goto finished;
            // --- Stack and arithmetic ---
            case PUSH:
                if (!readF32(in) || !push(in[0])) goto finished;
                break;
            case DROP:
                if (!pop(in, 1)) goto finished;
                break;
            case DUP:
                if (stackCount == 0 || !push(stackItems[stackCount - 1])) goto finished;
                break;
            case ADD:
                if (!binary([](float a, float b) { return a + b; })) goto finished;
                break;
            case SUB:
                if (!binary([](float a, float b) { return a - b; })) goto finished;
                break;
            case MUL:
                if (!binary([](float a, float b) { return a * b; })) goto finished;
                break;
            case DIV:
                if (!binary([](float a, float b) { return b == 0.0f ? 0.0f : a / b; })) goto finished;
                break;
            case MOD:
                if (!binary([](float a, float b) { return rtFmodF(a, b); })) goto finished;
                break;
            case NEG:
                if (!unary([](float a) { return -a; })) goto finished;
                break;
            case EQ:
                if (!binary([](float a, float b) { return a == b ? 1.0f : 0.0f; })) goto finished;
                break;
            case NE:
                if (!binary([](float a, float b) { return a != b ? 1.0f : 0.0f; })) goto finished;
                break;
            case LT:
                if (!binary([](float a, float b) { return a < b ? 1.0f : 0.0f; })) goto finished;
                break;
            case LE:
                if (!binary([](float a, float b) { return a <= b ? 1.0f : 0.0f; })) goto finished;
                break;
            case GT:
                if (!binary([](float a, float b) { return a > b ? 1.0f : 0.0f; })) goto finished;
                break;
            case GE:
                if (!binary([](float a, float b) { return a >= b ? 1.0f : 0.0f; })) goto finished;
                break;
            // --- Jumps and subroutines ---
            case RET:
                // A procedure returns first, even past a GOSUB made inside it.
                if (callDepth > 0) {
                    const CallFrame& frame = callFrames[callDepth - 1];
                    vars.leaveTo(frame.savedScopeDepth);
                    if (stackCount > frame.base) stackCount = frame.base;
                    at = frame.returnPc;
                    callDepth -= 1;
                } else if (gosubDepth > 0) {
                    at = gosubReturns[gosubDepth - 1];
                    gosubDepth -= 1;
                } else {
                    goto finished;
                }
                break;
            case JMP:
                if (!readU16(&target)) goto finished;
                at = target;
                break;
            case JZ:
                if (!readU16(&target) || !pop(in, 1)) goto finished;
                if (in[0] == 0.0f) at = target;
                break;
            case JNZ:
                if (!readU16(&target) || !pop(in, 1)) goto finished;
                if (!(in[0] == 0.0f)) at = target;
                break;
            case GOSUB:
                if (!readU16(&target)) goto finished;
                // A 33rd pending GOSUB still jumps but is not recorded.
                if (gosubDepth < kGosubLimit) gosubReturns[gosubDepth++] = static_cast<uint16_t>(at);
                at = target;
                break;
            // --- Procedures ---
            case CALL: {
                if (!readU16(&target) || !readU16(&operand)) goto finished;
                if (stackCount < operand) goto finished;
                if (callDepth < kCallLimit) {
                    callFrames[callDepth++] = {static_cast<uint16_t>(at), static_cast<uint8_t>(variables.scopeDepth),
                                               static_cast<uint16_t>(stackCount - operand)};
                }
                if (!vars.enter()) goto finished;
                at = target;
                break;
            }
            case PARAMS: {
                if (!readU16(&operand) || operand > kMaxParams) goto finished;
                const uint32_t k = operand;
                if (at + 2 * k > end) goto finished;
                const uint8_t* numbers = bytes + at;
                at += 2 * k;
                if (stackCount < k) {
                    stackCount = 0;
                    goto finished;
                }
                // The first listed variable takes the value pushed first.
                stackCount -= k;
                if (k != 0) vars.defineList(numbers, stackItems + stackCount, k);
                break;
            }
            // --- Counted loops ---
            case REPEAT: {
                if (!pop(in, 1)) goto finished;
                // A 17th nested loop still runs but is not recorded.
                if (loopDepth < kLoopLimit) loops[loopDepth++] = {static_cast<uint16_t>(at), in[0]};
                if (in[0] <= 0.0f) {
                    uint32_t after = 0;
                    if (!loopEnd(at, &after)) goto finished;
                    at = after;
                    if (loopDepth > 0) loopDepth -= 1;
                }
                break;
            }
            case END_REPEAT: {
                if (loopDepth == 0) goto finished;
                LoopRecord& loop = loops[loopDepth - 1];
                loop.remaining = loop.remaining - 1.0f;
                if (loop.remaining > 0.0f) {
                    at = loop.bodyPc;
                } else {
                    loopDepth -= 1;
                }
                break;
            }
            case BREAK: {
                uint32_t after = 0;
                if (!loopEnd(at, &after)) goto finished;
                at = after;
                if (loopDepth > 0) loopDepth -= 1;
                break;
            }
            case NEXT: {
                uint32_t after = 0;
                if (loopDepth == 0 || !loopEnd(at, &after)) goto finished;
                at = after - 1;
                break;
            }
            // --- Variables ---
            case LOAD: {
                if (!readU16(&operand)) goto finished;
                const float* variable = vars.lookup(operand);
                if (variable == nullptr || !push(*variable)) goto finished;
                break;
            }
            case STORE: {
                if (!readU16(&operand) || !pop(in, 1)) goto finished;
                float* variable = vars.lookup(operand);
                if (variable == nullptr) goto finished;
                *variable = in[0];
                break;
            }
            case LOCAL:
                if (!readU16(&operand) || !pop(in, 1)) goto finished;
                vars.define(operand, in[0]);
                break;
            // --- Numbers ---
            case RANDOM:
                if (!push(nextRandom(&freeRandom))) goto finished;
                break;
            case SEEDED_RANDOM:
                if (!push(nextRandom(&seededRandom))) goto finished;
                break;
            case TIME:
                if (!push(time)) goto finished;
                break;
            case SIN:
                if (!unary([](float a) { return rtSinF(a); })) goto finished;
                break;
            case COS:
                if (!unary([](float a) { return rtCosF(a); })) goto finished;
                break;
            case SQRT:
                if (!unary([](float a) { return a < 0.0f || a != a ? 0.0f : rtSqrtF(a); })) goto finished;
                break;
            case ABS:
                if (!unary([](float a) { return __builtin_fabsf(a); })) goto finished;
                break;
            // --- Turtle ---
            case PEN_UP: builder->penUp(); break;
            case PEN_DOWN: builder->penDown = true; break;
            case CLOSE: builder->closeStrip(); break;
            case FORWARD: {
                if (!pop(in, 1)) goto finished;
                const Vec3 p = builder->position;
                const Vec3 h = builder->heading;
                const Vec3 to = {p.x + h.x * in[0], p.y + h.y * in[0], p.z + h.z * in[0]};
                if (builder->penDown) {
                    builder->lineTo(to);
                } else {
                    builder->moveTo(to);
                }
                break;
            }
            case RIGHT:
                if (!pop(in, 1)) goto finished;
                builder->turn(-in[0]);
                break;
            case LEFT:
                if (!pop(in, 1)) goto finished;
                builder->turn(in[0]);
                break;
            case SET_HEADING:
                if (!pop(in, 1)) goto finished;
                builder->heading = {1.0f, 0.0f, 0.0f};
                builder->turn(in[0]);
                break;
            case WIDTH:
                if (!pop(in, 1)) goto finished;
                builder->thickness = in[0];
                break;
            case MOVE_TO:
                if (!pop(in, 2)) goto finished;
                builder->moveTo(planePoint(in));
                break;
            case LINE_TO:
                if (!pop(in, 2)) goto finished;
                builder->lineTo(planePoint(in));
                break;
            case LINE_TO_KEEP: {
                if (!pop(in, 2)) goto finished;
                // The point joins the strip, but the running progress goes on from where it was.
                const float progress = builder->progress;
                builder->extendTo(planePoint(in));
                builder->progress = progress;
                break;
            }
            case FACE:
                if (!pop(in, 2)) goto finished;
                builder->face(planePoint(in));
                break;
            // --- Colours ---
            case RGB:
                if (!pop(in, 3)) goto finished;
                builder->color = {in[0], in[1], in[2], 1.0f};
                break;
            case BG_RGB:
                if (!pop(in, 3)) goto finished;
                builder->setBackground(in[0], in[1], in[2], 1.0f);
                break;
            case HSV:
                if (!pop(in, 3)) goto finished;
                builder->setColorHsv(in[0], in[1], in[2], 1.0f);
                break;
            case BG_HSV: {
                if (!pop(in, 3)) goto finished;
                const Rgba c = hsvToRgba(in[0], in[1], in[2], 1.0f);
                builder->setBackground(c.r, c.g, c.b, c.a);
                break;
            }
            case RGBA:
                if (!pop(in, 4)) goto finished;
                builder->color = {in[0], in[1], in[2], in[3]};
                break;
            case BG_RGBA:
                if (!pop(in, 4)) goto finished;
                builder->setBackground(in[0], in[1], in[2], in[3]);
                break;
            case HSVA:
                if (!pop(in, 4)) goto finished;
                builder->setColorHsv(in[0], in[1], in[2], in[3]);
                break;
            case BG_HSVA: {
                if (!pop(in, 4)) goto finished;
                const Rgba c = hsvToRgba(in[0], in[1], in[2], in[3]);
                builder->setBackground(c.r, c.g, c.b, c.a);
                break;
            }
            // --- Saved states and music time ---
            case PUSH_STATE: builder->pushState(); break;
            case POP_STATE:
                if (!builder->popState()) goto finished;
                break;
            case BEAT_PHASE:
                if (!push(tempo <= 0.0f ? 0.0f : rtFmodF(beatsAt(tempo, time), 1.0f))) goto finished;
                break;
            case BAR_PHASE:
                if (!push(tempo <= 0.0f ? 0.0f : barPhaseAt(tempo, time, beatsPerBar))) goto finished;
                break;
            case POW:
                if (!binary([](float a, float b) { return rtPowF(a, b); })) goto finished;
                break;
            case BAR_PULSE: {
                // Rises over the first quarter of the bar, holds, falls over the third, rests.
                float pulse = 0.0f;
                if (!(tempo <= 0.0f)) {
                    const float x = 4.0f * barPhaseAt(tempo, time, beatsPerBar);
                    pulse = lesser(1.0f, greater(0.0f, lesser(x, 3.0f - x)));
                }
                if (!push(pulse)) goto finished;
                break;
            }
            case BEAT_COUNT:
                if (!push(tempo <= 0.0f ? 0.0f : static_cast<float>(truncToInt32(beatsAt(tempo, time))))) goto finished;
                break;
            case BAR_COUNT:
                if (!push(tempo <= 0.0f ? 0.0f : static_cast<float>(truncToInt32(barsAt(tempo, time, beatsPerBar)))))
                    goto finished;
                break;
            // --- Markers, relative moves, progress, arcs ---
            case HEAD_MARK_ON: builder->headMark = true; break;
            case HEAD_MARK_OFF: builder->headMark = false; break;
            case TAIL_MARK_ON: builder->tailMark = true; break;
            case TAIL_MARK_OFF: builder->tailMark = false; break;
            case MOVE_BY: {
                if (!pop(in, 2)) goto finished;
                const Vec3 p = builder->position;
                builder->moveTo({p.x + in[0], p.y + in[1], 0.0f});
                break;
            }
            case LINE_BY: {
                if (!pop(in, 2)) goto finished;
                const Vec3 p = builder->position;
                builder->lineTo({p.x + in[0], p.y + in[1], 0.0f});
                break;
            }
            case SET_PROGRESS:
                if (!pop(in, 1)) goto finished;
                builder->setProgress(in[0]);
                break;
            case ADD_PROGRESS:
                if (!pop(in, 1)) goto finished;
                builder->addProgress(in[0]);
                break;
            case KEEP_PROGRESS_ON: builder->keepProgress = true; break;
            case KEEP_PROGRESS_OFF: builder->keepProgress = false; break;
            case ARC:
                if (!pop(in, 3)) goto finished;
                builder->arc(in[0], in[1], in[2]);
                break;
            default: goto finished;  // 37 and 77-255 are unassigned
        }
    }
finished:
    stack.count = stackCount;
    executed = steps;
    return succeeded;
}
