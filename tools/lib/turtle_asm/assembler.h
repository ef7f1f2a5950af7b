// Turtle assembly (.tasm text) to bytecode; every error carries its source line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace turtle_asm {

struct Diagnostic {
    int line;  // 1-based line of the source
    std::string message;
    std::string file;  // the included file the line belongs to; empty: the source itself
};

struct Assembly {
    std::vector<uint8_t> bytes;              // complete only when ok()
    std::map<std::string, uint32_t> labels;  // offset of every label and procedure
    std::vector<std::string> files;          // the files read: the source's own path, then each included one
    std::vector<Diagnostic> errors;          // in line order
    bool ok() const { return errors.empty(); }
};

// Assembles text on its own; an `.include` in it is an error.
Assembly assemble(std::string_view source);

// Reads the text of an included file; false with a one-line reason.
using IncludeReader = std::function<bool(const std::string& path, std::string& text, std::string& error)>;

// Assembles the text of the file at `path`: `.include NAME` reads NAME, relative to the folder
// of the file that names it, through `read`, and lays out its lines in place.
Assembly assemble(std::string_view source, const std::string& path, const IncludeReader& read);

// "file:line: message", the form the tools print; `file` names the source itself.
std::string formatDiagnostic(std::string_view file, const Diagnostic& diagnostic);

}  // namespace turtle_asm
