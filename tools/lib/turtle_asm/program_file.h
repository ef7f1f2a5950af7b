// Reading programs from disk and writing tool output without leaving half-written files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "turtle_asm/assembler.h"

namespace turtle_asm {

// Each returns false with a one-line reason in `error`.
bool readFile(const std::string& path, std::string& contents, std::string& error);

// Writes to a temporary file beside `path` and renames it into place once complete.
bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error);

// Assembles `source`, the text of the file at `path`, reading what it includes from disk.
Assembly assembleFile(const std::string& path, std::string_view source);

// A `.tasm` file is assembled (`error` then holds its first diagnostic as file:line: message);
// any other file is taken as bytecode as it is.
bool loadProgram(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace turtle_asm
