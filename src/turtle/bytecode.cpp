// Compile-time checks that the opcode table agrees with the enum and the operand widths.
#include "turtle/bytecode.h"

namespace {

constexpr bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Every row has a byte of its own below kOpcodeCount: as many assigned entries as rows.
constexpr uint32_t assignedOpcodes() {
    uint32_t count = 0;
    for (const OpcodeInfo& info : kOpcodeInfo) count += info.assigned() ? 1 : 0;
    return count;
}
#define VEXLIT_OPCODE_ONE(name, byte, first, second, list) +1
static_assert(assignedOpcodes() == 0 VEXLIT_TURTLE_OPCODES(VEXLIT_OPCODE_ONE));
#undef VEXLIT_OPCODE_ONE

static_assert(sizeof(kOpcodeInfo) / sizeof(kOpcodeInfo[0]) == kOpcodeCount);
static_assert(sameText(kOpcodeInfo[PUSH].mnemonic, "PUSH") && kOpcodeInfo[PUSH].fixedOperandBytes() == 4);
static_assert(sameText(kOpcodeInfo[ABS].mnemonic, "ABS") && !kOpcodeInfo[37].assigned());
static_assert(sameText(kOpcodeInfo[PEN_UP].mnemonic, "PEN_UP"));
static_assert(sameText(kOpcodeInfo[ARC].mnemonic, "ARC") && ARC + 1 == kOpcodeCount);
static_assert(kOpcodeInfo[CALL].fixedOperandBytes() == 4 && kOpcodeInfo[JMP].fixedOperandBytes() == 2);
static_assert(kOpcodeInfo[PARAMS].variableList && kOpcodeInfo[PARAMS].fixedOperandBytes() == 2);
static_assert(!opcodeInfo(77).assigned() && !opcodeInfo(255).assigned());

}  // namespace
