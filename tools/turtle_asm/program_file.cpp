// File access for the turtle tools.
#include "turtle_asm/program_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "turtle_asm/assembler.h"

namespace turtle_asm {

// Reads whole files, replaces files through a temporary one, and loads programs as raw bytecode or
// assembled text. Failures come back as false with a message naming the path concerned.
// loadProgram depends on readFile for its input and sets the output bytes only on success.
bool readFile(const std::string& path, std::string& contents, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read '" + path + "': it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail bit on `buffer`, not on `in`, so it reads as an empty string and
    // not as an error.
    if (in.bad()) {
        error = "cannot read '" + path + "'";
        return false;
    }
    contents = buffer.str();
    return true;
}

bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
    // Staying in the same folder keeps the rename within one file system, and the process id keeps
    // concurrent processes from sharing a temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write '" + temporary + "': " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Closing flushes buffered bytes, so a full disk may show up only here. It runs even after a
    // short write, which releases the handle.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        error = "cannot write '" + temporary + "'";
    } else {
        std::filesystem::rename(temporary, path, ec);
        if (!ec) return true;
        error = "cannot rename '" + temporary + "' to '" + path + "': " + ec.message();
    }
    // Reached only on failure. `error` is already built, so reusing `ec` loses nothing.
    std::filesystem::remove(temporary, ec);
    return false;
}

bool loadProgram(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::string contents;
    if (!readFile(path, contents, error)) return false;
    if (std::filesystem::path(path).extension() != ".tasm") {
        bytes.assign(contents.begin(), contents.end());
        return true;
    }
    // This overload has no include reader, so an `.include` in the program ends up as a
    // diagnostic.
    Assembly assembly = assemble(contents);
    if (!assembly.ok()) {
        error = formatDiagnostic(path, assembly.errors.front());
        return false;
    }
    bytes = std::move(assembly.bytes);
    return true;
}

}  // namespace turtle_asm
