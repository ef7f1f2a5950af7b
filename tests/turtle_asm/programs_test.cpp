// The four built-in programs: their lengths, and each stated offset holds the stated instruction.
#include "data/programs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "turtle/bytecode.h"
#include "turtle_asm/assembler.h"

namespace {

// Checks the built-in byte arrays in three ways. Every array must equal what assemble makes of its
// source on disk, and its size must equal a literal length. The two short programs are also
// compared with bytes written out here. For the two long ones, expectStated walks the code with
// instructionStarts and then tests tables of offset, opcode and operand, so a shifted instruction
// shows up at its own offset.
struct Program {
    const char* file;
    const uint8_t* bytes;
    uint32_t size;
    // A literal kept apart from size, so a change made to both the source and the array is still
    // noticed when it alters the length.
    uint32_t expectedSize;
};

const Program kPrograms[] = {
    {"white_flash.tasm", kProgramWhiteFlash, kProgramWhiteFlashSize, 30},
    {"fade_to_black.tasm", kProgramFadeToBlack, kProgramFadeToBlackSize, 18},
    {"dial.tasm", kProgramDial, kProgramDialSize, 317},
    {"tree.tasm", kProgramTree, kProgramTreeSize, 412},
};

TEST(Programs, EmbeddedBytesAreTheAssembledSources) {
    for (const Program& p : kPrograms) {
        std::ifstream in(std::string(VEXLIT_PROGRAMS_DIR) + "/" + p.file);
        // Without this, an unreadable source would be assembled as empty text and fail later with
        // a misleading difference in bytes.
        ASSERT_TRUE(in) << p.file;
        std::stringstream source;
        source << in.rdbuf();
        const turtle_asm::Assembly assembly = turtle_asm::assemble(source.str());
        ASSERT_TRUE(assembly.ok()) << p.file;
        EXPECT_EQ(p.size, p.expectedSize) << p.file;
        EXPECT_EQ(assembly.bytes, std::vector<uint8_t>(p.bytes, p.bytes + p.size)) << p.file;
    }
}

TEST(Programs, FlashAndFadeByteForByte) {
    // Four PUSH 1.0 take bytes 0 to 19, two single-byte instructions follow, PUSH 4.0 takes 22 to
    // 26, and three more single bytes end the program at 30.
    const std::vector<uint8_t> flash = {0x01, 0x00, 0x00, 0x80, 0x3f, 0x01, 0x00, 0x00, 0x80, 0x3f,
                                        0x01, 0x00, 0x00, 0x80, 0x3f, 0x01, 0x00, 0x00, 0x80, 0x3f,
                                        0x3d, 0x05, 0x01, 0x00, 0x00, 0x80, 0x40, 0x3e, 0x37, 0x00};
    // Three PUSH 0 of 5 bytes each and three single-byte instructions make 18.
    const std::vector<uint8_t> fade = {0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                       0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x3d, 0x37, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(kProgramWhiteFlash, kProgramWhiteFlash + kProgramWhiteFlashSize), flash);
    EXPECT_EQ(std::vector<uint8_t>(kProgramFadeToBlack, kProgramFadeToBlack + kProgramFadeToBlackSize), fade);
}

// Offsets where an instruction starts, walking from 0 by the operand layout.
std::set<uint32_t> instructionStarts(const uint8_t* code, uint32_t size) {
    std::set<uint32_t> starts;
    for (uint32_t at = 0; at < size;) {
        starts.insert(at);
        const OpcodeInfo& info = opcodeInfo(code[at]);
        // The opcode byte plus the operands whose size does not depend on the data. For a variable
        // list that includes the 2-byte count.
        uint32_t next = at + 1 + info.fixedOperandBytes();
        // The count is little-endian and each variable takes 2 bytes. For the PARAMS 4 at 105 in
        // the tree program: 1 + 2 + 2 * 4 = 11, so the next instruction starts at 116. The walk
        // expects instructions back to back, since a raw data byte would be read as an opcode and
        // shift all later starts.
        if (info.variableList) next += 2 * (code[at + 1] | code[at + 2] << 8);
        at = next;
    }
    return starts;
}

constexpr double kAny = -1;  // no operand to check; stated values are never negative

// One row of a table. Operands left out stay at kAny and are not compared. The double holds both
// PUSH values and 16-bit numbers, the latter exactly.
struct Stated {
    uint32_t offset;
    uint8_t opcode;
    double operand = kAny;  // PUSH value, target, variable or PARAMS count
    double second = kAny;   // CALL's argument count
};

void expectStated(const uint8_t* code, uint32_t size, const std::vector<Stated>& table) {
    const std::set<uint32_t> starts = instructionStarts(code, size);
    for (const Stated& s : table) {
        // A matching opcode byte is not enough, because the same value can occur inside an
        // operand. The offset must be one the walk stopped at.
        ASSERT_TRUE(starts.count(s.offset)) << "no instruction starts at " << s.offset;
        EXPECT_EQ(code[s.offset], s.opcode) << "at " << s.offset;
        const uint8_t* operand = code + s.offset + 1;
        if (s.operand != kAny && s.opcode == PUSH) {
            uint32_t bits;
            // The operand may sit at an odd address, so it is copied and not read through a float
            // pointer. The copy keeps the byte order of the code, so the comparison relies on a
            // little-endian host.
            std::memcpy(&bits, operand, 4);
            // The stated value is narrowed to float first, since 0.47 as a double differs from the
            // float stored in the program.
            EXPECT_EQ(std::bit_cast<float>(bits), static_cast<float>(s.operand)) << "at " << s.offset;
        } else if (s.operand != kAny) {
            EXPECT_EQ(operand[0] | operand[1] << 8, s.operand) << "at " << s.offset;
        }
        if (s.second != kAny) {
            // CALL holds its target in operand bytes 0 and 1 and its argument count in bytes 2 and
            // 3: CALL 49, 1 is 31 00 01 00 in hex after the opcode.
            EXPECT_EQ(operand[2] | operand[3] << 8, s.second) << "at " << s.offset;
        }
    }
    EXPECT_EQ(code[size - 1], END);
}

TEST(Programs, DialAtItsStatedOffsets) {
    // The JMP at 46 goes to 157 and so steps over the procedure at 49, which ends with the RET at
    // 156. Both calls to 49 pass 1 argument, matching its PARAMS 1.
    expectStated(kProgramDial, kProgramDialSize, {{0, PUSH, 0.5},      {15, BG_RGB},         {31, RGB},
                                                  {32, PUSH, 0.01},    {37, WIDTH},          {38, PUSH, 90},
                                                  {43, LOCAL, 0},      {46, JMP, 157},       {49, PARAMS, 1},
                                                  {54, PUSH, 2},       {59, PUSH, 3.141592}, {73, LOCAL, 2},
                                                  {76, PUSH, 0},       {109, PEN_DOWN},      {110, LOAD, 0},
                                                  {113, REPEAT},       {128, END_REPEAT},    {129, PEN_UP},
                                                  {156, RET},          {157, PUSH, 0.99},    {162, CALL, 49, 1},
                                                  {167, PUSH, 0.8},    {172, CALL, 49, 1},   {177, PUSH, 0},
                                                  {265, RGB},          {266, PUSH, 0},       {276, FACE},
                                                  {277, TIME},         {284, RIGHT},         {285, PUSH, 8},
                                                  {290, SET_PROGRESS}, {292, PUSH, 0.65},    {298, PUSH, 10},
                                                  {303, ADD_PROGRESS}, {310, PUSH, 2.5},     {316, END}});
    EXPECT_EQ(kProgramDial[52], 1);  // PARAMS 1: variable 1
}

TEST(Programs, TreeAtItsStatedOffsets) {
    // Two procedures lie in the path of the main code, each skipped by a JMP: 102 to 229 passes
    // the one at 105, and 229 to 383 passes the one at 232. The calls at 185 and 220 lie inside
    // the procedure at 105 and call it again.
    expectStated(kProgramTree, kProgramTreeSize,
                 {{0, HEAD_MARK_ON},   {1, TIME},         {2, PUSH, 0.47},      {49, LOCAL, 2},
                  {52, BAR_PULSE},     {53, LOCAL, 3},    {56, PUSH, 28},       {73, LOCAL, 4},
                  {76, PUSH, 28},      {84, PUSH, 0.6},   {99, LOCAL, 5},       {102, JMP, 229},
                  {105, PARAMS, 4},    {116, LOAD, 6},    {119, REPEAT},        {120, PUSH, 1},
                  {139, PUSH, 0.003},  {155, FORWARD},    {156, PUSH_STATE},    {185, CALL, 105, 4},
                  {190, POP_STATE},    {191, PUSH_STATE}, {220, CALL, 105, 4},  {225, POP_STATE},
                  {226, BREAK},        {227, END_REPEAT}, {228, RET},           {229, JMP, 383},
                  {232, PARAMS, 3},    {241, PUSH, 90},   {274, FORWARD},       {275, PUSH_STATE},
                  {300, CALL, 105, 4}, {305, POP_STATE},  {306, PUSH_STATE},    {331, CALL, 105, 4},
                  {336, POP_STATE},    {337, PUSH_STATE}, {341, SEEDED_RANDOM}, {376, CALL, 105, 4},
                  {381, POP_STATE},    {382, RET},        {383, PUSH, 0},       {388, PUSH, 0.92},
                  {393, NEG},          {394, MOVE_TO},    {395, PUSH, 8},       {406, CALL, 232, 3},
                  {411, END}});
    // The opcode, the count and then the variables, low byte first: 11 bytes from 105 up to but
    // not including 116. The second list is 9 bytes, 232 to 240. The two procedures use separate
    // variables, 6 to 9 and 10 to 12.
    const std::vector<uint8_t> branchParams = {PARAMS, 4, 0, 6, 0, 7, 0, 8, 0, 9, 0};
    const std::vector<uint8_t> trunkParams = {PARAMS, 3, 0, 10, 0, 11, 0, 12, 0};
    EXPECT_EQ(std::vector<uint8_t>(kProgramTree + 105, kProgramTree + 116), branchParams);
    EXPECT_EQ(std::vector<uint8_t>(kProgramTree + 232, kProgramTree + 241), trunkParams);
}

}  // namespace
