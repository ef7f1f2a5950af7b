// A program started from an argument vector, never through a shell, fed through a pipe on its
// standard input. Its standard error goes to an unlinked temporary file, so that when it stops
// early its last message can be given in one line.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace child_process {

// The executable `name` would start as through the PATH, or empty when there is none.
std::string findProgram(const std::string& name);

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still running is killed and waited for.
    ~ChildProcess();

    bool start(const std::vector<std::string>& arguments, std::string& error);
    pid_t pid() const { return pid_; }
    // False once the child no longer reads (it stopped): the caller then finishes it to learn why.
    bool feed(std::string_view bytes);
    // Closes the pipe and waits. False with "NAME exited with code N: its last message" or
    // "NAME was killed by signal N: ..." unless it exited with code 0.
    bool finish(std::string& error);

  private:
    std::string name_;
    pid_t pid_ = 0;
    int input_ = -1;
    int messages_ = -1;
};

}  // namespace child_process
