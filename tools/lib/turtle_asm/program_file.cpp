// Turtle programs read from disk, assembled when they are sources.
#include "turtle_asm/program_file.h"

#include <filesystem>

#include "file_io/input_file.h"
#include "turtle_asm/assembler.h"

namespace turtle_asm {

namespace {

// The match is exact, so `a.TASM` counts as bytecode, and so does a file named just `.tasm`, whose
// extension is empty.
bool isSource(const std::string& path) { return std::filesystem::path(path).extension() == ".tasm"; }

}  // namespace

Assembly assembleFile(const std::string& path, std::string_view source) {
    // Included files come through this callback, so a failed read reaches the assembler as false
    // plus `error`.
    return assemble(source, path, [](const std::string& included, std::string& text, std::string& error) {
        return file_io::readFile(included, file_io::Input::sourceText, text, error);
    });
}

bool loadProgram(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::string contents;
    const file_io::Input kind = isSource(path) ? file_io::Input::sourceText : file_io::Input::program;
    // `bytes` is replaced only on success; a failed read or assembly leaves the caller's old
    // contents.
    if (!file_io::readInput(path, kind, contents, error)) return false;
    if (!isSource(path)) {
        bytes.assign(contents.begin(), contents.end());
        return true;
    }
    Assembly assembly = assembleFile(path, contents);
    if (!assembly.ok()) {
        // Only the first diagnostic is kept, since `error` carries one message.
        error = formatDiagnostic(path, assembly.errors.front());
        return false;
    }
    bytes = std::move(assembly.bytes);
    return true;
}

}  // namespace turtle_asm
