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

static_assert(sizeof(kOpcodeInfo) / sizeof(kOpcodeInfo[0]) == kOpcodeCount);
static_assert(sameText(kOpcodeInfo[PUSH].mnemonic, "PUSH") && kOpcodeInfo[PUSH].fixedOperandBytes() == 4);
static_assert(sameText(kOpcodeInfo[ABS].mnemonic, "ABS") && !kOpcodeInfo[37].assigned());
static_assert(sameText(kOpcodeInfo[PEN_UP].mnemonic, "PEN_UP"));
static_assert(sameText(kOpcodeInfo[ARC].mnemonic, "ARC") && ARC + 1 == kOpcodeCount);
static_assert(kOpcodeInfo[CALL].fixedOperandBytes() == 4 && kOpcodeInfo[JMP].fixedOperandBytes() == 2);
static_assert(kOpcodeInfo[PARAMS].variableList && kOpcodeInfo[PARAMS].fixedOperandBytes() == 2);
static_assert(!opcodeInfo(77).assigned() && !opcodeInfo(255).assigned());

}  // namespace
