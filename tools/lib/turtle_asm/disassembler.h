// Turtle bytecode to readable assembly that assembles back to the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace turtle_asm {

// Decodes from offset 0 straight through. Every jump or call target that starts an
// instruction gets a label (a called PARAMS becomes a .proc); any other target stays a number.
// Bytes that do not decode (unassigned opcodes, an instruction cut off by the end) are written
// as .byte lines, so any byte string survives the round trip.
std::string disassemble(std::span<const uint8_t> bytes);

}  // namespace turtle_asm
