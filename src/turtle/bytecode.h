// The turtle bytecode's opcodes and, per opcode, its mnemonic and inline operand layout.
#pragma once

#include <cstdint>

// One byte per opcode. 37 and 77-255 are unassigned: executing them fails.
enum Opcode : uint8_t {
    END = 0,
    PUSH = 1,
    DROP = 2,
    DUP = 3,
    ADD = 4,
    SUB = 5,
    MUL = 6,
    DIV = 7,
    MOD = 8,
    NEG = 9,
    EQ = 10,
    NE = 11,
    LT = 12,
    LE = 13,
    GT = 14,
    GE = 15,
    RET = 16,
    JMP = 17,
    JZ = 18,
    JNZ = 19,
    GOSUB = 20,
    CALL = 21,
    PARAMS = 22,
    REPEAT = 23,
    END_REPEAT = 24,
    BREAK = 25,
    NEXT = 26,
    LOAD = 27,
    STORE = 28,
    LOCAL = 29,
    RANDOM = 30,
    SEEDED_RANDOM = 31,
    TIME = 32,
    SIN = 33,
    COS = 34,
    SQRT = 35,
    ABS = 36,
    PEN_UP = 38,
    PEN_DOWN = 39,
    CLOSE = 40,
    FORWARD = 41,
    RIGHT = 42,
    LEFT = 43,
    SET_HEADING = 44,
    WIDTH = 45,
    MOVE_TO = 46,
    LINE_TO = 47,
    LINE_TO_KEEP = 48,
    FACE = 49,
    RGB = 50,
    BG_RGB = 51,
    HSV = 52,
    BG_HSV = 53,
    RGBA = 54,
    BG_RGBA = 55,
    HSVA = 56,
    BG_HSVA = 57,
    PUSH_STATE = 58,
    POP_STATE = 59,
    BEAT_PHASE = 60,
    BAR_PHASE = 61,
    POW = 62,
    BAR_PULSE = 63,
    BEAT_COUNT = 64,
    BAR_COUNT = 65,
    HEAD_MARK_ON = 66,
    HEAD_MARK_OFF = 67,
    TAIL_MARK_ON = 68,
    TAIL_MARK_OFF = 69,
    MOVE_BY = 70,
    LINE_BY = 71,
    SET_PROGRESS = 72,
    ADD_PROGRESS = 73,
    KEEP_PROGRESS_ON = 74,
    KEEP_PROGRESS_OFF = 75,
    ARC = 76,
};

constexpr uint32_t kOpcodeCount = 77;         // opcodes 0..76; every byte from here up is unassigned
constexpr uint32_t kMaxParams = 8;            // largest count PARAMS accepts
constexpr uint32_t kMaxProgramBytes = 65535;  // offsets are 16-bit

// What one inline operand holds. All are little-endian and unaligned.
enum OperandKind : uint8_t {
    OPERAND_NONE = 0,
    OPERAND_F32,       // 4-byte IEEE-754 single
    OPERAND_TARGET,    // 2-byte absolute byte offset into the program
    OPERAND_VARIABLE,  // 2-byte variable number
    OPERAND_COUNT,     // 2-byte count
};

constexpr uint32_t operandBytes(OperandKind kind) { return kind == OPERAND_NONE ? 0 : kind == OPERAND_F32 ? 4 : 2; }

// `operands` lists the fixed inline operands in byte order. PARAMS is the one variable-length
// instruction: its single fixed operand is a count k, followed by k variable operands
// (`variableList`).
struct OpcodeInfo {
    const char* mnemonic;  // nullptr for an unassigned opcode
    OperandKind operands[2];
    bool variableList;

    constexpr bool assigned() const { return mnemonic != nullptr; }
    // Bytes of inline operands after the opcode, not counting PARAMS' variable list.
    constexpr uint32_t fixedOperandBytes() const { return operandBytes(operands[0]) + operandBytes(operands[1]); }
};

// Indexed by opcode; kOpcodeInfo[37] is the unassigned gap.
inline constexpr OpcodeInfo kOpcodeInfo[kOpcodeCount] = {
    {"END", {}, false},
    {"PUSH", {OPERAND_F32}, false},
    {"DROP", {}, false},
    {"DUP", {}, false},
    {"ADD", {}, false},
    {"SUB", {}, false},
    {"MUL", {}, false},
    {"DIV", {}, false},
    {"MOD", {}, false},
    {"NEG", {}, false},
    {"EQ", {}, false},
    {"NE", {}, false},
    {"LT", {}, false},
    {"LE", {}, false},
    {"GT", {}, false},
    {"GE", {}, false},
    {"RET", {}, false},
    {"JMP", {OPERAND_TARGET}, false},
    {"JZ", {OPERAND_TARGET}, false},
    {"JNZ", {OPERAND_TARGET}, false},
    {"GOSUB", {OPERAND_TARGET}, false},
    {"CALL", {OPERAND_TARGET, OPERAND_COUNT}, false},
    {"PARAMS", {OPERAND_COUNT}, true},
    {"REPEAT", {}, false},
    {"END_REPEAT", {}, false},
    {"BREAK", {}, false},
    {"NEXT", {}, false},
    {"LOAD", {OPERAND_VARIABLE}, false},
    {"STORE", {OPERAND_VARIABLE}, false},
    {"LOCAL", {OPERAND_VARIABLE}, false},
    {"RANDOM", {}, false},
    {"SEEDED_RANDOM", {}, false},
    {"TIME", {}, false},
    {"SIN", {}, false},
    {"COS", {}, false},
    {"SQRT", {}, false},
    {"ABS", {}, false},
    {nullptr, {}, false},
    {"PEN_UP", {}, false},
    {"PEN_DOWN", {}, false},
    {"CLOSE", {}, false},
    {"FORWARD", {}, false},
    {"RIGHT", {}, false},
    {"LEFT", {}, false},
    {"SET_HEADING", {}, false},
    {"WIDTH", {}, false},
    {"MOVE_TO", {}, false},
    {"LINE_TO", {}, false},
    {"LINE_TO_KEEP", {}, false},
    {"FACE", {}, false},
    {"RGB", {}, false},
    {"BG_RGB", {}, false},
    {"HSV", {}, false},
    {"BG_HSV", {}, false},
    {"RGBA", {}, false},
    {"BG_RGBA", {}, false},
    {"HSVA", {}, false},
    {"BG_HSVA", {}, false},
    {"PUSH_STATE", {}, false},
    {"POP_STATE", {}, false},
    {"BEAT_PHASE", {}, false},
    {"BAR_PHASE", {}, false},
    {"POW", {}, false},
    {"BAR_PULSE", {}, false},
    {"BEAT_COUNT", {}, false},
    {"BAR_COUNT", {}, false},
    {"HEAD_MARK_ON", {}, false},
    {"HEAD_MARK_OFF", {}, false},
    {"TAIL_MARK_ON", {}, false},
    {"TAIL_MARK_OFF", {}, false},
    {"MOVE_BY", {}, false},
    {"LINE_BY", {}, false},
    {"SET_PROGRESS", {}, false},
    {"ADD_PROGRESS", {}, false},
    {"KEEP_PROGRESS_ON", {}, false},
    {"KEEP_PROGRESS_OFF", {}, false},
    {"ARC", {}, false},
};

// The entry for any byte; bytes from kOpcodeCount up give the unassigned entry.
constexpr const OpcodeInfo& opcodeInfo(uint8_t byte) {
    return byte < kOpcodeCount ? kOpcodeInfo[byte] : kOpcodeInfo[37];
}
