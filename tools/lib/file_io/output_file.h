// Writing a tool's output without clobbering what the path names or leaving half a file.
//
// "-" is standard output. A character device (/dev/null) or a FIFO is written straight
// through. Anything else must be absent or a regular file, reached directly or through
// symbolic links, which are followed and kept: the output is written to a temporary file in
// the final file's folder and renamed over it once complete, keeping an existing file's
// mode but for setuid and setgid: the new file's owner is whoever runs the tool. A directory, a socket, a block device
// or a link to nothing is refused. Every message is one line naming the user's path and the system's reason.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace file_io {

// What writing `path` will do, found before any work so that a bad output is refused first.
struct OutputPlan {
    std::string path;    // as the user gave it
    std::string target;  // the file renamed over: `path` with its links followed
    bool straight = false;
    bool exists = false;
    mode_t mode = 0;
};

bool planOutput(const std::string& path, OutputPlan& plan, std::string& error);
bool checkOutput(const std::string& path, std::string& error);

// Writes the pieces one after another to `path` as planned.
bool writeOutput(const std::string& path, std::initializer_list<std::string_view> pieces, std::string& error);

// A temporary file beside an output's target, for output another process writes (an
// encoder). Removed by the destructor, on a signal that ends the tool and on every failure
// unless committed. Only a file target can be staged.
class StagedFile {
  public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // `suffix` ends the temporary file's name, for a program that tells formats by their names.
    bool begin(const OutputPlan& plan, std::string& error, const std::string& suffix = "");
    const std::string& temporary() const { return temporary_; }
    bool write(std::string_view bytes, std::string& error);
    // Closes the temporary file, gives it the target's mode (without setuid and setgid) and
    // renames it into place.
    bool commit(std::string& error);
    void discard();

  private:
    OutputPlan plan_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1;
};

}  // namespace file_io
