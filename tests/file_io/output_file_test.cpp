// The tools' one writer against what an output path can name: what it replaces, what it writes
// through, what it refuses, and that it leaves no temporary file, not even when a signal ends
// the process mid-write.
#include "file_io/output_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder, named after the process and the test so that parallel runs
// do not meet. The tests count the folder's entries to find a leftover temporary file, so anything
// else a test puts there changes the expected count.
struct OutputFile : ::testing::Test {
    fs::path dir = fs::path(::testing::TempDir()) / ("vexlit_output_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    // A file that cannot be opened reads as an empty string, so it shows up as a failed
    // comparison. On a FIFO this blocks until a writer has opened and closed it.
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void put(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // Counts direct children only: a subfolder is one entry, whatever it holds.
    size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
};

TEST_F(OutputFile, EachKindOfTargetIsReplacedWrittenThroughOrRefused) {
    struct Case {
        const char* name;
        std::function<std::string(OutputFile&)> prepare;  // returns the path to write
        const char* refusal;                              // empty: the write succeeds
        std::function<void(OutputFile&, const std::string&)> after;
    };
    // The overlong name has 1011 + 4 = 1015 characters, past the 255 bytes Linux allows for one
    // name. /dev/full opens normally and fails when written to, so its refusal has to come from
    // the write and not from the opening.
    const Case cases[] = {
        {"absent file", [](OutputFile& t) { return t.path("new.bin"); }, "",
         [](OutputFile& t, const std::string& p) {
             EXPECT_EQ(read(p), "payload");
             struct stat info {};
             ASSERT_EQ(stat(p.c_str(), &info), 0);
             // The mask can only be read by setting it, so it is put back at once. With a mask of
             // 022 the new file must have mode 0666 & ~022 = 0644, as if it had been created
             // directly.
             const mode_t mask = umask(0);
             umask(mask);
             EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
             EXPECT_EQ(t.entries(), 1u);
         }},
        {"private file",
         [](OutputFile& t) {
             put(t.path("private.bin"), "old");
             // Replacing a file must keep its mode: under a mask of 022 a freshly created one
             // would be 0644 and open a private file to other users.
             chmod(t.path("private.bin").c_str(), 0600);
             return t.path("private.bin");
         },
         "",
         [](OutputFile&, const std::string& p) {
             EXPECT_EQ(read(p), "payload");
             struct stat info {};
             ASSERT_EQ(stat(p.c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 07777, 0600u);
         }},
        {"link to a file",
         [](OutputFile& t) {
             fs::create_directories(t.dir / "elsewhere");
             put(t.path("elsewhere/target.bin"), "old");
             // The link's text is relative, so it resolves from the link's own folder and not from
             // the working directory.
             fs::create_symlink("elsewhere/target.bin", t.dir / "link.bin");
             return t.path("link.bin");
         },
         "",
         [](OutputFile& t, const std::string& p) {
             EXPECT_TRUE(fs::is_symlink(p)) << "the link was replaced";
             EXPECT_EQ(read(t.path("elsewhere/target.bin")), "payload");
             // The count is taken beside the real file, where a temporary for it would be left.
             EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(t.dir / "elsewhere"), {})), 1u);
         }},
        {"link to nothing",
         [](OutputFile& t) {
             fs::create_symlink("missing.bin", t.dir / "dangling.bin");
             return t.path("dangling.bin");
         },
         "it is a link to a file that does not exist",
         [](OutputFile& t, const std::string& p) {
             EXPECT_TRUE(fs::is_symlink(p));
             EXPECT_FALSE(fs::exists(t.dir / "missing.bin"));
         }},
        {"directory",
         [](OutputFile& t) {
             fs::create_directories(t.dir / "folder.bin");
             return t.path("folder.bin");
         },
         "Is a directory",
         [](OutputFile& t, const std::string& p) {
             EXPECT_TRUE(fs::is_directory(p));
             EXPECT_EQ(t.entries(), 1u);
         }},
        {"missing folder", [](OutputFile& t) { return t.path("none/x.bin"); }, "No such file or directory",
         [](OutputFile& t, const std::string&) { EXPECT_EQ(t.entries(), 0u); }},
        {"file as a folder",
         [](OutputFile& t) {
             put(t.path("plain"), "x");
             return t.path("plain/x.bin");
         },
         "Not a directory", [](OutputFile& t, const std::string&) { EXPECT_EQ(t.entries(), 1u); }},
        {"name too long", [](OutputFile& t) { return t.path(std::string(1011, 'x') + ".mp4"); }, "File name too long",
         [](OutputFile& t, const std::string&) { EXPECT_EQ(t.entries(), 0u); }},
        {"character device", [](OutputFile&) { return std::string("/dev/null"); }, "",
         [](OutputFile&, const std::string& p) { EXPECT_TRUE(fs::is_character_file(p)); }},
        {"device that is full", [](OutputFile&) { return std::string("/dev/full"); }, "No space left on device",
         [](OutputFile&, const std::string& p) { EXPECT_TRUE(fs::is_character_file(p)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = c.prepare(*this);
        std::string error;
        // The payload comes in two pieces, so the "payload" read back also shows that they are
        // joined in order.
        const bool written = file_io::writeOutput(target, {"pay", "load"}, error);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(written) << error;
        } else {
            EXPECT_FALSE(written);
            // The message names the path as the caller gave it, also when that path is a link.
            EXPECT_EQ(error, "cannot write " + target + ": " + c.refusal);
        }
        c.after(*this, target);
        // The cases share one folder and expect exact entry counts, so each has to start with it
        // empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

TEST_F(OutputFile, AFifoIsWrittenStraightThrough) {
    const std::string fifo = path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    // Reader and writer each wait in open until the other end arrives, so they cannot share a
    // thread.
    std::thread reader([&] { got = read(fifo); });
    std::string error;
    EXPECT_TRUE(file_io::writeOutput(fifo, {"through ", "the pipe"}, error)) << error;
    reader.join();
    EXPECT_EQ(got, "through the pipe");
    // Renaming a finished temporary over the path would have left a regular file here.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFile, AStagedFileIsGoneAfterAFailureAndAfterASignal) {
    file_io::OutputPlan plan;
    std::string error;
    ASSERT_TRUE(file_io::planOutput(path("video.mp4"), plan, error)) << error;
    {
        // The inner scope ends without a commit, so the destructor alone has to remove the
        // half-written file before the entries are counted.
        file_io::StagedFile staged;
        ASSERT_TRUE(staged.begin(plan, error, ".mp4")) << error;
        // A rename is atomic only within one file system, which the target's own folder ensures.
        EXPECT_EQ(fs::path(staged.temporary()).parent_path(), dir);
        EXPECT_TRUE(staged.temporary().ends_with(".mp4"));
        EXPECT_TRUE(staged.write("half", error));
    }
    EXPECT_EQ(entries(), 0u) << "an uncommitted file outlived its owner";

    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // The signal has to end a process, so a child takes it. Its exit codes tell a failed setup
        // (3) from a signal that did not kill it (4).
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            file_io::StagedFile staged;
            std::string childError;
            if (!staged.begin(plan, childError) || !staged.write("half a file", childError)) _exit(3);
            // Death by signal runs no destructors, so the removal cannot come from the one that
            // served the block above.
            raise(signal);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must die of the signal itself: cleaning up and then exiting with a code would
        // fail here, since the parent process could no longer see the interruption.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(entries(), 0u) << "the signal left the temporary file";
    }
}

// Root writes into a folder whatever its mode, so as root the folder is made read-only by a
// bind mount in a child's own mount namespace, and the refusal names that instead.
TEST_F(OutputFile, AReadOnlyFolderIsRefusedBeforeAnyWork) {
    fs::create_directories(dir / "locked");
    const std::string target = path("locked/x.bin");
    if (geteuid() != 0) {
        // The owner may still list and enter the folder, but not create anything in it.
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        std::string error;
        EXPECT_FALSE(file_io::checkOutput(target, error));
        EXPECT_EQ(error, "cannot write " + target + ": Permission denied");
        fs::permissions(dir / "locked", fs::perms::owner_all);
        return;
    }
    // An exit code apart from the child's 0 and 1, so that a system which refuses the mount skips
    // the test instead of failing it.
    constexpr int kNoMount = 77;
    // The child has its own copy of memory after the fork, so its error text comes back through a
    // pipe.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string locked = path("locked");
        // The order matters. The new namespace comes first, then its mounts are made private so
        // that nothing spreads back to the parent's. The folder is bound onto itself to become a
        // mount point, and only a remount can then make it read-only, because a plain bind ignores
        // that flag.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(locked.c_str(), locked.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, locked.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(kNoMount);
        std::string error;
        // A wrongly accepted path is sent as text too, so the parent's comparison fails and shows
        // it.
        if (file_io::checkOutput(target, error)) error = "accepted";
        _exit(::write(pipeEnds[1], error.data(), error.size()) == static_cast<ssize_t>(error.size()) ? 0 : 1);
    }
    // While the parent holds a write end open, the read loop below would never see the end of the
    // pipe.
    close(pipeEnds[1]);
    std::string error;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Checked only after the child has been waited for, so a skip leaves no zombie. The mount
    // disappears with the child's namespace, and TearDown can delete the folder.
    if (WEXITSTATUS(status) == kNoMount)
        GTEST_SKIP() << "no private read-only bind mount here (unshare or mount refused)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(error, "cannot write " + target + ": Read-only file system");
}

}  // namespace
