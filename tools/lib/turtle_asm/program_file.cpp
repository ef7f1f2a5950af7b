// File access for the turtle tools.
#include "turtle_asm/program_file.h"

#include <filesystem>

#include "file_io/file_io.h"
#include "turtle_asm/assembler.h"

namespace turtle_asm {

// Wraps file_io and the assembler so that each failure comes back as one line of text. loadProgram
// reads the whole file first, then either copies its bytes or passes the text through
// assembleFile, which supplies a disk reader for includes. The output bytes are set only on
// success.
bool readFile(const std::string& path, std::string& contents, std::string& error) {
    file_io::Failure failure;
    if (file_io::readFile(path, contents, failure)) return true;
    error = "cannot read '" + path + "'" + (failure.reason.empty() ? "" : ": " + failure.reason);
    return false;
}

bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
    file_io::Failure failure;
    if (file_io::writeFileAtomically(path, {contents}, failure)) return true;
    const std::string reason = failure.reason.empty() ? "" : ": " + failure.reason;
    // Only a failed rename involves both paths; any other failure is reported against the
    // temporary file.
    if (failure.step == file_io::Failure::Step::rename)
        error = "cannot rename '" + failure.temporary + "' to '" + path + "'" + reason;
    else
        error = "cannot write '" + failure.temporary + "'" + reason;
    return false;
}

Assembly assembleFile(const std::string& path, std::string_view source) {
    // The reader hands back just the reason, without the path.
    return assemble(source, path, [](const std::string& included, std::string& text, std::string& error) {
        file_io::Failure failure;
        if (file_io::readFile(included, text, failure)) return true;
        error = failure.reason.empty() ? "cannot read it" : failure.reason;
        return false;
    });
}

bool loadProgram(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::string contents;
    if (!readFile(path, contents, error)) return false;
    // The comparison is case-sensitive, so "a.TASM" is taken as bytecode.
    if (std::filesystem::path(path).extension() != ".tasm") {
        bytes.assign(contents.begin(), contents.end());
        return true;
    }
    Assembly assembly = assembleFile(path, contents);
    if (!assembly.ok()) {
        // front() is valid here because ok() is false only when there is at least one error.
        error = formatDiagnostic(path, assembly.errors.front());
        return false;
    }
    bytes = std::move(assembly.bytes);
    return true;
}

}  // namespace turtle_asm
