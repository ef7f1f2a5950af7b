// posix_spawnp with the pipe's reading end as the child's standard input. The parent ignores
// SIGPIPE for the whole process, so a child that stops early shows as EPIPE on the next write;
// the child gets the default disposition back.
#include "child_process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace child_process {

namespace {

// Reads the file from its start and gives the last line that has text: "a\nno space\n" gives "no
// space". The result is empty when nothing was written or the file cannot be rewound.
std::string lastLine(int fd) {
    std::string text;
    char buffer[4096];
    // The child's standard error shares this file offset, so the rewind belongs after the child
    // has ended.
    if (lseek(fd, 0, SEEK_SET) != 0) return text;
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    const size_t newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

}  // namespace

std::string findProgram(const std::string& name) {
    // A name with a slash is taken as a path and not looked up, as a shell does.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    // `<=` lets an empty last entry count: "/bin:" gives "/bin" and then ".", since an empty entry
    // means the current folder.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

ChildProcess::~ChildProcess() {
    if (input_ >= 0) close(input_);
    // `finish` sets `pid_` to 0 once the child is reaped, so a number the system may have given to
    // another process is not killed here. A pid of 0 would signal the whole process group.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (messages_ >= 0) close(messages_);
}

bool ChildProcess::start(const std::vector<std::string>& arguments, std::string& error) {
    name_ = arguments.empty() ? std::string() : arguments[0];
    std::FILE* messages = std::tmpfile();
    if (messages == nullptr) {
        error = "cannot start " + name_ + ": no temporary file for its messages: " + std::strerror(errno);
        return false;
    }
    // The duplicate keeps the unlinked file alive after `fclose`; the file goes when its last
    // descriptor closes.
    messages_ = dup(fileno(messages));
    std::fclose(messages);
    int pipe[2];
    // Close-on-exec keeps the pipe's writing end out of the started program. If the child held a
    // copy, it would never see the end of its own input. `dup2` clears the flag on the standard
    // input copy.
    if (messages_ < 0 || pipe2(pipe, O_CLOEXEC) != 0) {
        error = "cannot start " + name_ + ": " + std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, messages_, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // An ignored signal stays ignored across exec, so the parent's setting would otherwise reach
    // the child.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int failed = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's reading end left open, writes to a stopped child would fill the pipe and
    // block instead of failing with EPIPE.
    close(pipe[0]);
    if (failed != 0) {
        close(pipe[1]);
        pid_ = 0;
        // `posix_spawnp` returns its error number, so `errno` is not used here.
        error = "cannot start " + name_ + ": " + std::strerror(failed);
        return false;
    }
    input_ = pipe[1];
    return true;
}

bool ChildProcess::feed(std::string_view bytes) {
    while (!bytes.empty() && input_ >= 0) {
        // A pipe may take only part of the bytes; the rest goes round the loop again.
        const ssize_t put = write(input_, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return input_ >= 0;
}

bool ChildProcess::finish(std::string& error) {
    // Closing comes before waiting: a child that reads to the end of its input would otherwise
    // never exit, and `waitpid` would not return.
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (pid_ <= 0) {
        error = name_ + " is not running";
        return false;
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            error = "cannot wait for " + name_ + ": " + std::strerror(errno);
            pid_ = 0;
            return false;
        }
    }
    pid_ = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // A child that exits with code 3 after writing "no space" gives "NAME exited with code 3: no
    // space".
    const std::string message = lastLine(messages_);
    error = WIFEXITED(status) ? name_ + " exited with code " + std::to_string(WEXITSTATUS(status))
                              : name_ + " was killed by signal " + std::to_string(WTERMSIG(status));
    error += message.empty() ? std::string(" and said nothing") : ": " + message;
    return false;
}

}  // namespace child_process
