// Reading turtle programs from disk, as sources or as bytecode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "turtle_asm/assembler.h"

namespace turtle_asm {

// How many instructions the tools let one run of a program execute unless told otherwise: far
// more than any of the show's programs needs, and a program that never ends stops at once.
constexpr uint64_t kDefaultBudget = 2000000;

// Assembles `source`, the text of the file at `path`, reading what it includes from disk.
Assembly assembleFile(const std::string& path, std::string_view source);

// A `.tasm` file is assembled (`error` then holds its first diagnostic as file:line: message);
// any other file is taken as bytecode as it is.
bool loadProgram(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace turtle_asm
