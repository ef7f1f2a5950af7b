// Whole-file reads through one descriptor, stopped one byte past the kind's limit.
#include "file_io/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace file_io {

namespace {

// Reads a whole input into memory under a size limit that depends on its kind. Both public readers
// go through readWhole and differ in one flag, which decides whether "-" means standard input and
// whether anything but a regular file is refused. Errors come back as one line of text beside a
// false result.
struct Kind {
    const char* what;
    size_t limit;
};

constexpr size_t kMiB = size_t{1} << 20;

Kind kindOf(Input kind) {
    switch (kind) {
        case Input::songStream: return {"a song stream", 64 * kMiB};
        case Input::samplerBlock: return {"a sampler block", 64 * kMiB};
        case Input::deviceBlock: return {"a device block", 64 * kMiB};
        case Input::program: return {"a bytecode program", 65535};
        case Input::wav: return {"a WAV file", 128 * kMiB};
        case Input::sourceText: return {"a source text", 16 * kMiB};
    }
    // Reached only by a value outside the enumerators; the limit of 0 then refuses any input that
    // is not empty.
    return {"an input", 0};
}

std::string sizeText(size_t bytes) {
    // 64 * kMiB reads "64 MiB", while 65535 is not a whole number of MiB and reads "65535 bytes".
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

size_t inputLimit(Input kind) { return kindOf(kind).limit; }

namespace {

bool readWhole(const std::string& path, Input kind, bool fileOnly, std::string& contents, std::string& error) {
    const bool standardInput = path == "-" && !fileOnly;
    const std::string name = standardInput ? "standard input" : path;
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer; a regular file reads
    // the same with it.
    const int fd =
        standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC | (fileOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return false;
    }
    const Kind k = kindOf(kind);
    struct stat info {};
    // The type is taken from the open descriptor, not from the path, so it describes the very file
    // that is read below even if the path is renamed meanwhile.
    bool ok = fstat(fd, &info) == 0;
    if (!ok) error = "cannot read " + name + ": " + std::strerror(errno);
    if (ok && S_ISDIR(info.st_mode)) {
        error = "cannot read " + name + ": " + std::strerror(EISDIR);
        ok = false;
    } else if (ok && fileOnly && !S_ISREG(info.st_mode)) {
        error = "cannot read " + name + ": it is not a regular file";
        ok = false;
    }
    contents.clear();
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // A signal interrupted the read before any byte arrived; nothing is lost by asking
            // again.
            if (errno == EINTR) continue;
            error = "cannot read " + name + ": " + std::strerror(errno);
            ok = false;
        } else if (contents.size() + static_cast<size_t>(got) > k.limit) {
            // The size is tested before appending, so contents never grows past the limit: a
            // program of 65535 bytes passes, one of 65536 is refused.
            error = name + " is larger than " + sizeText(k.limit) + ", the most " + k.what + " may be";
            ok = false;
        } else {
            contents.append(buffer, static_cast<size_t>(got));
        }
    }
    if (!standardInput) close(fd);
    // Drops what was read before the failure, so a caller cannot take a partial input for a whole
    // one.
    if (!ok) contents.clear();
    return ok;
}

}  // namespace

bool readInput(const std::string& path, Input kind, std::string& contents, std::string& error) {
    return readWhole(path, kind, false, contents, error);
}

bool readFile(const std::string& path, Input kind, std::string& contents, std::string& error) {
    return readWhole(path, kind, true, contents, error);
}

}  // namespace file_io
