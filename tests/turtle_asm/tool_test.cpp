// vexlit-turtle asm and dis as a user runs them: exit codes, messages, and no stray output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolTest : ::testing::Test {
    fs::path dir = fs::path(::testing::TempDir()) / ("vexlit_turtle_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the tool in `dir`; stderr goes to err.txt, stdout to out.txt.
    int run(const std::string& args) {
        const std::string command =
            "cd '" + dir.string() + "' && '" VEXLIT_TURTLE_TOOL "' " + args + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ToolTest, AssembleThenDisassemble) {
    write("flash.tasm", "top: PUSH 1\n  JNZ top\n  END\n");
    ASSERT_EQ(run("asm flash.tasm -o flash.bin"), 0) << read("err.txt");
    EXPECT_EQ(read("flash.bin"), std::string("\x01\x00\x00\x80\x3f\x13\x00\x00\x00", 9));
    ASSERT_EQ(run("dis flash.bin"), 0);
    EXPECT_NE(read("out.txt").find("L0:\n    PUSH 1"), std::string::npos) << read("out.txt");
    EXPECT_NE(read("out.txt").find("JNZ L0"), std::string::npos) << read("out.txt");
    // Without -o the output sits beside the source.
    ASSERT_EQ(run("asm flash.tasm"), 0);
    EXPECT_EQ(read("flash.bin").size(), 9u);
}

TEST_F(ToolTest, ErrorsLeaveNoOutput) {
    write("bad.tasm", "PUSH 1\nPUSHH 2\nJMP away\n");
    EXPECT_EQ(run("asm bad.tasm -o bad.bin"), 1);
    EXPECT_EQ(read("err.txt"), "bad.tasm:2: unknown mnemonic 'PUSHH'\nbad.tasm:3: undefined label 'away'\n");
    EXPECT_FALSE(fs::exists(dir / "bad.bin"));
    // Nothing but the source and the captured streams: no temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

    EXPECT_EQ(run("asm missing.tasm -o x.bin"), 1);
    EXPECT_EQ(read("err.txt"), "vexlit-turtle: cannot read missing.tasm: No such file or directory\n");
    EXPECT_EQ(run("frobnicate"), 2);
    EXPECT_NE(read("err.txt").find("usage:"), std::string::npos);
    EXPECT_EQ(run("asm a.tasm b.tasm"), 2);
}

}  // namespace
