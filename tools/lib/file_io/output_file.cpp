// The output's kind comes from lstat and stat of the user's path; only a regular or absent
// target is replaced, and only by rename(2) from its own folder.
#include "file_io/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_io/cleanup.h"

namespace file_io {

namespace {

// Decides how a path may be written, then writes it straight through or by way of a temporary
// file. planOutput does the deciding without creating anything; writeOutput follows its plan, and
// StagedFile carries a file target through begin, write and commit. Until commit's rename succeeds
// the target is untouched, and a failure on the way discards the temporary file. Refusals share
// one wording and return false, so a caller can return them directly.
bool refuse(const std::string& path, const std::string& reason, std::string& error) {
    error = "cannot write " + (path == "-" ? std::string("standard output") : path) + ": " + reason;
    return false;
}

// "out.wav" gives ".", "/out.wav" gives "/" and "songs/out.wav" gives "songs".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder must exist, be a folder and let us create and rename files in it.
bool checkFolder(const std::string& path, const std::string& target, std::string& error) {
    const std::string folder = folderOf(target);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return refuse(path, std::strerror(errno), error);
    if (!S_ISDIR(info.st_mode)) return refuse(path, std::strerror(ENOTDIR), error);
    if (access(folder.c_str(), W_OK | X_OK) != 0) return refuse(path, std::strerror(errno), error);
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf returns -1 when there is no limit or it cannot tell; the length is then not checked
    // here.
    if (longest > 0 && nameOf(target).size() > static_cast<size_t>(longest))
        return refuse(path, std::strerror(ENAMETOOLONG), error);
    return true;
}

// write may take only part of the bytes, so the loop drops what was taken and offers the rest.
// After a failed write, errno is left for the caller to report.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

}  // namespace

// The plan is reset first, so one used before carries nothing over; it is meant to be followed
// only when this returns true.
bool planOutput(const std::string& path, OutputPlan& plan, std::string& error) {
    plan = OutputPlan{};
    plan.path = path;
    if (path.empty()) return refuse(path, "no file name", error);
    if (path == "-") {
        plan.straight = true;
        return true;
    }
    struct stat info {};
    // lstat, because stat would report a link to a missing file as ENOENT, the same as an absent
    // path.
    if (lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return refuse(path, std::strerror(errno), error);
        plan.target = path;
        return checkFolder(path, path, error);
    }
    // Noted now because the stat below overwrites info with the file the link leads to.
    const bool link = S_ISLNK(info.st_mode);
    if (link && stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return refuse(path, "it is a link to a file that does not exist", error);
        return refuse(path, std::strerror(errno), error);
    }
    // A device or FIFO is opened through the user's path: /dev/stdout may lead to a pipe that
    // has no name to resolve.
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        plan.straight = true;
        return true;
    }
    if (S_ISDIR(info.st_mode)) return refuse(path, std::strerror(EISDIR), error);
    if (!S_ISREG(info.st_mode)) return refuse(path, "it is neither a file, a character device nor a FIFO", error);
    plan.target = path;
    if (link) {
        char resolved[PATH_MAX];
        // Renaming over the link itself would replace the link, so the target becomes the file at
        // its end, and the folder check and the temporary file move to that file's folder.
        if (realpath(path.c_str(), resolved) == nullptr) return refuse(path, std::strerror(errno), error);
        plan.target = resolved;
    }
    // rename needs rights on the folder only; without this test a write-protected file would be
    // replaced.
    if (access(plan.target.c_str(), W_OK) != 0) return refuse(path, std::strerror(errno), error);
    plan.exists = true;
    plan.mode = info.st_mode & 07777;
    return checkFolder(path, plan.target, error);
}

bool checkOutput(const std::string& path, std::string& error) {
    OutputPlan plan;
    return planOutput(path, plan, error);
}

bool writeOutput(const std::string& path, std::initializer_list<std::string_view> pieces, std::string& error) {
    OutputPlan plan;
    if (!planOutput(path, plan, error)) return false;
    if (plan.straight) {
        // Without O_CREAT, a device or FIFO that has vanished since planning is an error and no
        // ordinary file is made in its place.
        const int fd = path == "-" ? STDOUT_FILENO : open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return refuse(path, std::strerror(errno), error);
        bool ok = true;
        for (std::string_view piece : pieces) ok = ok && writeAll(fd, piece);
        if (!ok) refuse(path, std::strerror(errno), error);
        // Standard output stays open for the rest of the program. A close error counts only if the
        // writes succeeded, so the first reason is the one reported.
        if (fd != STDOUT_FILENO && close(fd) != 0 && ok) ok = refuse(path, std::strerror(errno), error);
        return ok;
    }
    StagedFile staged;
    // From here an early return is enough to clean up: the destructor of staged discards the
    // temporary file.
    if (!staged.begin(plan, error)) return false;
    for (std::string_view piece : pieces)
        if (!staged.write(piece, error)) return false;
    return staged.commit(error);
}

StagedFile::~StagedFile() { discard(); }

bool StagedFile::begin(const OutputPlan& plan, std::string& error, const std::string& suffix) {
    // Drops a file staged earlier and not committed, so an object can be used again.
    discard();
    if (plan.straight) return refuse(plan.path, "it must be a file, not a device, a FIFO or standard output", error);
    plan_ = plan;
    // A short hidden name beside the target: the user's name may be near the longest allowed.
    std::string pattern = folderOf(plan.target) + "/." + nameOf(plan.target).substr(0, 64) + ".XXXXXX" + suffix;
    // mkostemps fills in the six X's in place, and the suffix length tells it where they end;
    // afterwards pattern holds the real name. The file starts out private to its owner, which is
    // why commit sets the mode.
    fd_ = mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd_ < 0) return refuse(plan.path, std::strerror(errno), error);
    temporary_ = pattern;
    slot_ = watchTemporary(temporary_.c_str());
    if (slot_ < 0) {
        discard();
        return refuse(plan.path, "too many temporary files at once", error);
    }
    return true;
}

bool StagedFile::write(std::string_view bytes, std::string& error) {
    if (fd_ >= 0 && writeAll(fd_, bytes)) return true;
    // Saved before discard, whose close and unlink may change errno. A write with no file open
    // reports EBADF.
    const int reason = fd_ >= 0 ? errno : EBADF;
    discard();
    return refuse(plan_.path, std::strerror(reason), error);
}

bool StagedFile::commit(std::string& error) {
    if (fd_ < 0) return refuse(plan_.path, "nothing was written", error);
    const int fd = fd_;
    // Cleared before the close, so that a later discard cannot close the same descriptor number
    // twice.
    fd_ = -1;
    // A full disk may report itself only when the data reaches it.
    const bool synced = fsync(fd) == 0;
    int reason = errno;
    const bool closed = close(fd) == 0;
    // When both calls fail, the reason kept is fsync's, the earlier one.
    if (synced && !closed) reason = errno;
    if (!synced || !closed) {
        discard();
        return refuse(plan_.path, std::strerror(reason), error);
    }
    // A set-id bit kept on a file now owned by someone else would hand out their rights.
    mode_t mode = plan_.mode & ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (!plan_.exists) {
        // umask can be read only by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // The mode is set before the rename, so the file never stands under its final name with the
    // temporary's mode.
    if (chmod(temporary_.c_str(), mode) != 0 || rename(temporary_.c_str(), plan_.target.c_str()) != 0) {
        reason = errno;
        discard();
        return refuse(plan_.path, std::strerror(reason), error);
    }
    // The temporary name is gone after the rename; forgetting it leaves the destructor nothing to
    // remove.
    unwatchTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
    return true;
}

// May be called repeatedly, as each field is reset to its empty value. The unlink comes before the
// unwatch, so a signal between the two still finds the file watched.
void StagedFile::discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    unwatchTemporary(slot_);
    slot_ = -1;
}

}  // namespace file_io
