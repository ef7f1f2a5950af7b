// Disassembly reads back to the very same bytes, for the built-in programs and for any bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/programs.h"
#include "turtle/bytecode.h"
#include "turtle_asm/assembler.h"
#include "turtle_asm/disassembler.h"

namespace {

void expectRoundTrip(const std::vector<uint8_t>& bytes) {
    const std::string text = turtle_asm::disassemble(bytes);
    const turtle_asm::Assembly again = turtle_asm::assemble(text);
    ASSERT_TRUE(again.ok()) << again.errors.front().line << ": " << again.errors.front().message << "\n" << text;
    ASSERT_EQ(again.bytes, bytes) << text;
}

TEST(RoundTrip, BuiltInProgramsWithLabelsAtEveryTarget) {
    const std::vector<uint8_t> dial(kProgramDial, kProgramDial + kProgramDialSize);
    const std::vector<uint8_t> tree(kProgramTree, kProgramTree + kProgramTreeSize);
    expectRoundTrip(dial);
    expectRoundTrip(tree);
    expectRoundTrip({kProgramWhiteFlash, kProgramWhiteFlash + kProgramWhiteFlashSize});
    expectRoundTrip({kProgramFadeToBlack, kProgramFadeToBlack + kProgramFadeToBlackSize});

    const std::string text = turtle_asm::disassemble(tree);
    EXPECT_NE(text.find("    JMP L229 "), std::string::npos) << text;
    EXPECT_NE(text.find("\n.proc proc105 6 7 8 9 "), std::string::npos) << text;
    EXPECT_NE(text.find("\n.proc proc232 10 11 12 "), std::string::npos) << text;
    EXPECT_NE(text.find("\nL383:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CALL proc232 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("PUSH 0.92 "), std::string::npos) << text;
}

TEST(RoundTrip, OddTargetsAndUndecodableBytes) {
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {PUSH},                                              // operand cut off
        {PUSH, 0x00, 0x00},                                  // operand cut off after two bytes
        {37, 77, 255},                                       // unassigned opcodes
        {JMP, 0x04, 0x00, END},                              // target at the program's end
        {JMP, 0x02, 0x00},                                   // target inside the JMP itself
        {JMP, 0x05, 0x00, 37, 37, 37, 37},                   // target on a raw byte in a run
        {JMP, 0xff, 0xff},                                   // target far past the end
        {CALL, 0x05, 0x00, 0x01, 0x00, PARAMS, 0x01, 0x00},  // PARAMS cut off inside its list
        {CALL, 0x00, 0x00, 0x00, 0x00},                      // CALL to itself, not a PARAMS
        {PUSH, 0x00, 0x00, 0x80, 0x80},                      // -0 stays -0
        {PUSH, 0x01, 0x00, 0x00, 0x00},                      // smallest subnormal
        {PUSH, 0x01, 0x00, 0x80, 0xff},                      // NaN payload
        {PUSH, 0x00, 0x00, 0x80, 0x7f},                      // infinity
    };
    for (const std::vector<uint8_t>& bytes : cases) expectRoundTrip(bytes);
}

// Encoded instructions with small operands, so targets, procedures and loops are common;
// some opcodes are unassigned and the string may be cut anywhere.
std::vector<uint8_t> randomInstructions(std::mt19937& rng) {
    const uint32_t planned = rng() % 300;
    std::vector<uint8_t> bytes;
    auto put16 = [&](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    while (bytes.size() < planned) {
        const uint8_t op = static_cast<uint8_t>(rng() % 8 == 0 ? rng() : rng() % kOpcodeCount);
        bytes.push_back(op);
        const OpcodeInfo& info = opcodeInfo(op);
        if (info.variableList) {
            const uint32_t k = rng() % 4;
            put16(k);
            for (uint32_t j = 0; j < k; ++j) put16(rng() % 70);
            continue;
        }
        for (const OperandKind kind : info.operands) {
            if (kind == OPERAND_F32) {
                for (int j = 0; j < 4; ++j) bytes.push_back(static_cast<uint8_t>(rng()));
            } else if (kind == OPERAND_TARGET) {
                put16(rng() % (planned + 8));
            } else if (kind != OPERAND_NONE) {
                put16(rng() % 70);
            }
        }
    }
    bytes.resize(rng() % 4 == 0 ? rng() % (bytes.size() + 1) : bytes.size());
    return bytes;
}

TEST(RoundTrip, RandomByteStrings) {
    std::mt19937 rng(20261222);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> bytes(rng() % 200);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
        expectRoundTrip(bytes);
        expectRoundTrip(randomInstructions(rng));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
