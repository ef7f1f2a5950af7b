// Reading a tool's input whole, with a size limit for each kind of input.
#pragma once

#include <cstddef>
#include <string>

namespace file_io {

enum class Input { songStream, samplerBlock, deviceBlock, program, wav, sourceText };

// The largest input of each kind, in bytes: far above anything real, low enough that
// /dev/zero or a runaway pipe is refused quickly.
size_t inputLimit(Input kind);

// Reads `path` whole, or standard input for "-", opening it once (so a FIFO works). False
// with a one-line message naming the path and the system's reason, or the kind's limit.
bool readInput(const std::string& path, Input kind, std::string& contents, std::string& error);

// The same for a file named inside another input (an included source) or read again and
// again (a watched one): only a regular file is read, "-" is a file name, and a FIFO or
// device is refused at once instead of waited on.
bool readFile(const std::string& path, Input kind, std::string& contents, std::string& error);

}  // namespace file_io
