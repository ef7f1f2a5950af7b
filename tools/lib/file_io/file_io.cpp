// File access for the tools, through stdio and std::filesystem.
#include "file_io/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace file_io {

namespace {

// Reads whole files into strings, and writes files through a temporary neighbour that is renamed
// over the target at the end. Trouble is recorded in the caller's Failure by one helper, whose
// false result the callers return directly. A finished temporary file goes to moveIntoPlace, and
// describeWriteFailure words whatever step, name and reason were recorded.
bool fail(Failure& failure, Failure::Step step, std::string reason) {
    failure.step = step;
    failure.reason = std::move(reason);
    return false;
}

}  // namespace

bool readFile(const std::string& path, std::string& contents, Failure& failure) {
    std::error_code ignored;
    // On POSIX systems fopen may open a folder and only the read then fails, so folders are turned
    // away first.
    if (std::filesystem::is_directory(path, ignored)) return fail(failure, Failure::Step::read, "it is a directory");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(failure, Failure::Step::read, std::strerror(errno));
    contents.clear();
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // must be asked before fclose.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok || fail(failure, Failure::Step::read, "");
}

bool writeFileAtomically(const std::string& path, std::initializer_list<std::string_view> pieces, Failure& failure) {
    // The process id keeps two runs writing the same output from sharing a temporary file.
    failure.temporary = path + ".tmp" + std::to_string(getpid());
    std::FILE* file = std::fopen(failure.temporary.c_str(), "wb");
    if (file == nullptr) return fail(failure, Failure::Step::write, std::strerror(errno));
    bool written = true;
    for (std::string_view piece : pieces)
        written = written && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    // fclose flushes the last buffered bytes, so a full disk may show up only here. It runs after
    // a failed write too, to release the handle.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return moveIntoPlace(failure.temporary, path, failure);
    std::error_code ignored;
    std::filesystem::remove(failure.temporary, ignored);
    return fail(failure, Failure::Step::write, "");
}

bool moveIntoPlace(const std::string& temporary, const std::string& path, Failure& failure) {
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (!ec) return true;
    // Set here as well, because a caller may come with a temporary file of its own.
    failure.temporary = temporary;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return fail(failure, Failure::Step::rename, ec.message());
}

std::string describeWriteFailure(const std::string& path, const Failure& failure) {
    if (failure.step == Failure::Step::rename)
        return "cannot rename " + failure.temporary + " to " + path + ": " + failure.reason;
    return "cannot write " + failure.temporary + (failure.reason.empty() ? "" : ": " + failure.reason);
}

}  // namespace file_io
