// The tools' one reader: a limit per kind of input, stated when it is passed, and a FIFO read
// through its one opening.
#include "file_io/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A device like /dev/zero never ends and reports no useful size, so only counting the bytes as
// they arrive can refuse it; without that the read would grow until memory ran out.
TEST(InputFile, EndlessInputStopsAtEachKindsLimit) {
    struct Case {
        file_io::Input kind;
        const char* message;
    };
    // The whole message is compared, so a changed limit has to be changed here too. The program
    // limit is given in bytes because 65535 is not a whole number of MiB.
    const Case cases[] = {
        {file_io::Input::songStream, "/dev/zero is larger than 64 MiB, the most a song stream may be"},
        {file_io::Input::samplerBlock, "/dev/zero is larger than 64 MiB, the most a sampler block may be"},
        {file_io::Input::deviceBlock, "/dev/zero is larger than 64 MiB, the most a device block may be"},
        {file_io::Input::program, "/dev/zero is larger than 65535 bytes, the most a bytecode program may be"},
        {file_io::Input::wav, "/dev/zero is larger than 128 MiB, the most a WAV file may be"},
        {file_io::Input::sourceText, "/dev/zero is larger than 16 MiB, the most a source text may be"},
    };
    for (const Case& c : cases) {
        // Starting from "stale" makes the emptiness check below mean something: a refused read has
        // to clear what the caller's string held before.
        std::string contents = "stale", error;
        EXPECT_FALSE(file_io::readInput("/dev/zero", c.kind, contents, error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(contents.empty());
    }
}

TEST(InputFile, AFileAtItsLimitIsReadAndOneByteMoreIsNot) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("vexlit_input_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Taken from the reader itself, so the two files stay on either side of the boundary if the
    // limit moves: with 65535 they hold 65535 and 65536 bytes.
    const size_t limit = file_io::inputLimit(file_io::Input::program);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read back.
    std::ofstream((dir / "full.bin").string(), std::ios::binary) << std::string(limit, 'a');
    std::ofstream((dir / "over.bin").string(), std::ios::binary) << std::string(limit + 1, 'a');
    std::string contents, error;
    EXPECT_TRUE(file_io::readInput((dir / "full.bin").string(), file_io::Input::program, contents, error)) << error;
    EXPECT_EQ(contents.size(), limit);
    EXPECT_FALSE(file_io::readInput((dir / "over.bin").string(), file_io::Input::program, contents, error));
    fs::remove_all(dir);
}

TEST(InputFile, AFifoIsReadToItsEndAndFoldersAndMissingFilesAreRefused) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("vexlit_fifo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own
    // thread. Closing the stream is what gives the reader its end of file.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "from the other end"; });
    std::string contents, error;
    EXPECT_TRUE(file_io::readInput(fifo, file_io::Input::sourceText, contents, error)) << error;
    writer.join();
    EXPECT_EQ(contents, "from the other end");

    EXPECT_FALSE(file_io::readInput(dir.string(), file_io::Input::sourceText, contents, error));
    EXPECT_EQ(error, "cannot read " + dir.string() + ": Is a directory");
    EXPECT_FALSE(file_io::readInput((dir / "none").string(), file_io::Input::sourceText, contents, error));
    EXPECT_EQ(error, "cannot read " + (dir / "none").string() + ": No such file or directory");
    fs::remove_all(dir);
}

// A FIFO nobody writes would hold readFile in open(2) for ever; the test would then time out.
TEST(InputFile, ReadFileTakesOnlyARegularFileAndRefusesTheRestAtOnce) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("vexlit_regular_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream((dir / "-").string()) << "a file named -";
    struct Case {
        std::string path;
        const char* reason;  // null: read
    };
    // The first two share the reader's own wording, while the folder and the missing file carry
    // the system's error text. The last name is a plain dash inside the folder and must be read
    // like any other file.
    const Case cases[] = {
        {fifo, "it is not a regular file"}, {"/dev/null", "it is not a regular file"},
        {dir.string(), "Is a directory"},   {(dir / "none").string(), "No such file or directory"},
        {(dir / "-").string(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string contents, error;
        const bool read = file_io::readFile(c.path, file_io::Input::sourceText, contents, error);
        // One comparison covers both directions: the read must succeed exactly when the case gives
        // no reason.
        EXPECT_EQ(read, c.reason == nullptr) << error;
        if (c.reason != nullptr) {
            EXPECT_EQ(error, "cannot read " + c.path + ": " + c.reason);
        } else {
            EXPECT_EQ(contents, "a file named -");
        }
    }
    fs::remove_all(dir);
}

}  // namespace
