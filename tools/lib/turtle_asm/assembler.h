// Turtle assembly (.tasm text) to bytecode; every error carries its source line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace turtle_asm {

struct Diagnostic {
    int line;  // 1-based line of the source
    std::string message;
};

struct Assembly {
    std::vector<uint8_t> bytes;              // complete only when ok()
    std::map<std::string, uint32_t> labels;  // offset of every label and procedure
    std::vector<Diagnostic> errors;          // in line order
    bool ok() const { return errors.empty(); }
};

Assembly assemble(std::string_view source);

// "file:line: message", the form the tools print.
std::string formatDiagnostic(std::string_view file, const Diagnostic& diagnostic);

}  // namespace turtle_asm
