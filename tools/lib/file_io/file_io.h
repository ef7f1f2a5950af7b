// Reading whole files, and writing files so that a failure leaves no half-written output.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace file_io {

// What went wrong, for each tool to word in its own messages.
struct Failure {
    enum class Step { none, read, write, rename };
    Step step = Step::none;
    std::string reason;     // the system's words ("it is a directory" for a folder); may be empty
    std::string temporary;  // the temporary file of a failed write
};

bool readFile(const std::string& path, std::string& contents, Failure& failure);

// Writes the pieces one after another to a temporary file beside `path` and renames it into
// place once complete. On failure the temporary file is removed and `path` is left as it was.
bool writeFileAtomically(const std::string& path, std::initializer_list<std::string_view> pieces, Failure& failure);

// Renames a finished `temporary` to `path`, or removes it if that fails.
bool moveIntoPlace(const std::string& temporary, const std::string& path, Failure& failure);

// A one-line message for a failed write of `path`: which file could not be written or renamed,
// and why.
std::string describeWriteFailure(const std::string& path, const Failure& failure);

}  // namespace file_io
