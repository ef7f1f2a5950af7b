// The turtle bytecode's opcodes and, per opcode, its mnemonic and inline operand layout.
#pragma once

#include <cstdint>

// What one inline operand holds. All are little-endian and unaligned.
enum OperandKind : uint8_t {
    OPERAND_NONE = 0,
    OPERAND_F32,       // 4-byte IEEE-754 single
    OPERAND_TARGET,    // 2-byte absolute byte offset into the program
    OPERAND_VARIABLE,  // 2-byte variable number
    OPERAND_COUNT,     // 2-byte count
};

// One row per opcode: X(mnemonic, byte, first operand, second operand, variable list). The
// enum, the table below and through it the interpreter's loop-end scan, the assembler and the
// disassembler all come from this list. PARAMS is the one variable-length instruction: its
// single fixed operand is a count k, followed by k variable operands. 37 and 77-255 are
// unassigned: executing them fails.
#define VEXLIT_TURTLE_OPCODES(X)                \
    X(END, 0, NONE, NONE, false)                \
    X(PUSH, 1, F32, NONE, false)                \
    X(DROP, 2, NONE, NONE, false)               \
    X(DUP, 3, NONE, NONE, false)                \
    X(ADD, 4, NONE, NONE, false)                \
    X(SUB, 5, NONE, NONE, false)                \
    X(MUL, 6, NONE, NONE, false)                \
    X(DIV, 7, NONE, NONE, false)                \
    X(MOD, 8, NONE, NONE, false)                \
    X(NEG, 9, NONE, NONE, false)                \
    X(EQ, 10, NONE, NONE, false)                \
    X(NE, 11, NONE, NONE, false)                \
    X(LT, 12, NONE, NONE, false)                \
    X(LE, 13, NONE, NONE, false)                \
    X(GT, 14, NONE, NONE, false)                \
    X(GE, 15, NONE, NONE, false)                \
    X(RET, 16, NONE, NONE, false)               \
    X(JMP, 17, TARGET, NONE, false)             \
    X(JZ, 18, TARGET, NONE, false)              \
    X(JNZ, 19, TARGET, NONE, false)             \
    X(GOSUB, 20, TARGET, NONE, false)           \
    X(CALL, 21, TARGET, COUNT, false)           \
    X(PARAMS, 22, COUNT, NONE, true)            \
    X(REPEAT, 23, NONE, NONE, false)            \
    X(END_REPEAT, 24, NONE, NONE, false)        \
    X(BREAK, 25, NONE, NONE, false)             \
    X(NEXT, 26, NONE, NONE, false)              \
    X(LOAD, 27, VARIABLE, NONE, false)          \
    X(STORE, 28, VARIABLE, NONE, false)         \
    X(LOCAL, 29, VARIABLE, NONE, false)         \
    X(RANDOM, 30, NONE, NONE, false)            \
    X(SEEDED_RANDOM, 31, NONE, NONE, false)     \
    X(TIME, 32, NONE, NONE, false)              \
    X(SIN, 33, NONE, NONE, false)               \
    X(COS, 34, NONE, NONE, false)               \
    X(SQRT, 35, NONE, NONE, false)              \
    X(ABS, 36, NONE, NONE, false)               \
    X(PEN_UP, 38, NONE, NONE, false)            \
    X(PEN_DOWN, 39, NONE, NONE, false)          \
    X(CLOSE, 40, NONE, NONE, false)             \
    X(FORWARD, 41, NONE, NONE, false)           \
    X(RIGHT, 42, NONE, NONE, false)             \
    X(LEFT, 43, NONE, NONE, false)              \
    X(SET_HEADING, 44, NONE, NONE, false)       \
    X(WIDTH, 45, NONE, NONE, false)             \
    X(MOVE_TO, 46, NONE, NONE, false)           \
    X(LINE_TO, 47, NONE, NONE, false)           \
    X(LINE_TO_KEEP, 48, NONE, NONE, false)      \
    X(FACE, 49, NONE, NONE, false)              \
    X(RGB, 50, NONE, NONE, false)               \
    X(BG_RGB, 51, NONE, NONE, false)            \
    X(HSV, 52, NONE, NONE, false)               \
    X(BG_HSV, 53, NONE, NONE, false)            \
    X(RGBA, 54, NONE, NONE, false)              \
    X(BG_RGBA, 55, NONE, NONE, false)           \
    X(HSVA, 56, NONE, NONE, false)              \
    X(BG_HSVA, 57, NONE, NONE, false)           \
    X(PUSH_STATE, 58, NONE, NONE, false)        \
    X(POP_STATE, 59, NONE, NONE, false)         \
    X(BEAT_PHASE, 60, NONE, NONE, false)        \
    X(BAR_PHASE, 61, NONE, NONE, false)         \
    X(POW, 62, NONE, NONE, false)               \
    X(BAR_PULSE, 63, NONE, NONE, false)         \
    X(BEAT_COUNT, 64, NONE, NONE, false)        \
    X(BAR_COUNT, 65, NONE, NONE, false)         \
    X(HEAD_MARK_ON, 66, NONE, NONE, false)      \
    X(HEAD_MARK_OFF, 67, NONE, NONE, false)     \
    X(TAIL_MARK_ON, 68, NONE, NONE, false)      \
    X(TAIL_MARK_OFF, 69, NONE, NONE, false)     \
    X(MOVE_BY, 70, NONE, NONE, false)           \
    X(LINE_BY, 71, NONE, NONE, false)           \
    X(SET_PROGRESS, 72, NONE, NONE, false)      \
    X(ADD_PROGRESS, 73, NONE, NONE, false)      \
    X(KEEP_PROGRESS_ON, 74, NONE, NONE, false)  \
    X(KEEP_PROGRESS_OFF, 75, NONE, NONE, false) \
    X(ARC, 76, NONE, NONE, false)

// One byte per opcode.
enum Opcode : uint8_t {
#define VEXLIT_OPCODE_ENUM(name, byte, first, second, list) name = byte,
    VEXLIT_TURTLE_OPCODES(VEXLIT_OPCODE_ENUM)
#undef VEXLIT_OPCODE_ENUM
};

constexpr uint32_t kOpcodeCount = 77;         // opcodes 0..76; every byte from here up is unassigned
constexpr uint32_t kMaxParams = 8;            // largest count PARAMS accepts
constexpr uint32_t kMaxProgramBytes = 65535;  // offsets are 16-bit

constexpr uint32_t operandBytes(OperandKind kind) { return kind == OPERAND_NONE ? 0 : kind == OPERAND_F32 ? 4 : 2; }

// `operands` lists the fixed inline operands in byte order; `variableList` marks PARAMS.
struct OpcodeInfo {
    const char* mnemonic;  // nullptr for an unassigned opcode
    OperandKind operands[2];
    bool variableList;

    constexpr bool assigned() const { return mnemonic != nullptr; }
    // Bytes of inline operands after the opcode, not counting PARAMS' variable list.
    constexpr uint32_t fixedOperandBytes() const { return operandBytes(operands[0]) + operandBytes(operands[1]); }
};

struct OpcodeTable {
    OpcodeInfo rows[kOpcodeCount];
};

// Each row lands at its byte; the gaps stay unassigned.
constexpr OpcodeTable makeOpcodeTable() {
    OpcodeTable table = {};
#define VEXLIT_OPCODE_ROW(name, byte, first, second, list) \
    table.rows[byte] = {#name, {OPERAND_##first, OPERAND_##second}, list};
    VEXLIT_TURTLE_OPCODES(VEXLIT_OPCODE_ROW)
#undef VEXLIT_OPCODE_ROW
    return table;
}

inline constexpr OpcodeTable kOpcodeTable = makeOpcodeTable();
// Indexed by opcode; kOpcodeInfo[37] is the unassigned gap.
inline constexpr const OpcodeInfo (&kOpcodeInfo)[kOpcodeCount] = kOpcodeTable.rows;

// The entry for any byte; bytes from kOpcodeCount up give the unassigned entry.
constexpr const OpcodeInfo& opcodeInfo(uint8_t byte) {
    return byte < kOpcodeCount ? kOpcodeInfo[byte] : kOpcodeInfo[37];
}
