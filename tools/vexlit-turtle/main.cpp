// vexlit-turtle: assembles .tasm sources, disassembles bytecode, and runs programs.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "command_line/user_text.h"
#include "file_io/input_file.h"
#include "file_io/output_file.h"
#include "run_command.h"
#include "turtle_asm/assembler.h"
#include "turtle_asm/disassembler.h"
#include "turtle_asm/program_file.h"

namespace {

// Picks one of three commands from the first argument and turns its outcome into the exit code.
// The asm and dis commands take the same path: split the arguments into an input and an output
// name, fill in a default output, check that output, read the whole input, convert it in memory
// and write the result in one call. Nothing is converted before the output check passes. The run
// command is handed on with its own option parser.
constexpr size_t kMaxReportedErrors = 20;

// The defaults quoted here are text only. The values in force are the initialisers of Options in
// run_command.cpp, so the two must change together.
constexpr command_line::Tool kTool{
    "vexlit-turtle",
    "usage: vexlit-turtle asm FILE.tasm [-o FILE.bin]\n"
    "       vexlit-turtle dis FILE.bin [-o FILE.tasm]\n"
    "       vexlit-turtle run FILE --time T --seed S [--tempo 120] [--bpb 4] [--runs K] [--budget N]\n"
    "FILE may be - for standard input; -o - writes to standard output. run stops a program after\n"
    "--budget instructions, 2000000 unless told."};

int fail(const std::string& message) { return command_line::failure(kTool, message); }

// Reads "FILE [-o OUT]"; false with the reason on anything else. An empty -o is refused
// rather than taken for the default name.
bool parseInOut(int argc, char** argv, std::string& in, std::string& out, std::string& error) {
    bool haveIn = false, haveOut = false, options = true;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            // From here on a leading dash no longer matters, so a file named -x.tasm can be given
            // after the two dashes.
            options = false;
        } else if (options && (arg == "-o" || arg == "--out") && i + 1 < argc && !haveOut) {
            out = argv[++i];
            haveOut = true;
            if (out.empty()) {
                error = std::string(arg) + " wants a file name, not an empty one";
                return false;
            }
        } else if ((!options || arg == "-" || !arg.starts_with("-")) && !haveIn) {
            in = argv[i];
            haveIn = true;
        } else {
            // Also reached by a second input name, a second -o, and an -o with nothing after it.
            error = "unexpected " + command_line::quoted(arg);
            return false;
        }
    }
    if (!haveIn || in.empty()) error = haveIn ? "the input file name is empty" : "no input file given";
    // Success is judged by the error text, so the caller must pass it in empty.
    return error.empty();
}

int assembleCommand(int argc, char** argv) {
    std::string in, out, error;
    if (!parseInOut(argc, argv, in, out, error)) return command_line::usageError(kTool, error);
    if (out.empty() && in == "-") out = "-";
    if (out.empty()) {
        const size_t dot = in.rfind('.');
        // Only a dot in the last path component counts as an extension: src/prog.tasm gives
        // src/prog.bin, while a.b/prog has a slash after its dot and gives a.b/prog.bin.
        out = (dot == std::string::npos || in.find('/', dot) != std::string::npos ? in : in.substr(0, dot)) + ".bin";
    }
    if (!file_io::checkOutput(out, error)) return fail(error);
    std::string source;
    if (!file_io::readInput(in, file_io::Input::sourceText, source, error)) return fail(error);
    const turtle_asm::Assembly assembly = turtle_asm::assembleFile(in, source);
    if (!assembly.ok()) {
        // With 25 errors, 20 are printed and then a line saying 5 more. The command ends with code
        // 1 before any output is written.
        for (size_t i = 0; i < assembly.errors.size() && i < kMaxReportedErrors; ++i) {
            const std::string line = turtle_asm::formatDiagnostic(in, assembly.errors[i]);
            std::fprintf(stderr, "%s\n", command_line::printable(line).c_str());
        }
        if (assembly.errors.size() > kMaxReportedErrors) {
            std::fprintf(stderr, "%s: %zu more errors\n", command_line::printable(in).c_str(),
                         assembly.errors.size() - kMaxReportedErrors);
        }
        return 1;
    }
    // A view, not a copy, so the assembly must outlive the write.
    const std::string_view bytes(reinterpret_cast<const char*>(assembly.bytes.data()), assembly.bytes.size());
    return file_io::writeOutput(out, {bytes}, error) ? 0 : fail(error);
}

int disassembleCommand(int argc, char** argv) {
    std::string in, out, error;
    if (!parseInOut(argc, argv, in, out, error)) return command_line::usageError(kTool, error);
    // Unlike asm, no name is derived from the input: the listing goes to standard output.
    if (out.empty()) out = "-";
    if (!file_io::checkOutput(out, error)) return fail(error);
    std::string contents;
    if (!file_io::readInput(in, file_io::Input::program, contents, error)) return fail(error);
    const std::string text =
        turtle_asm::disassemble(std::span(reinterpret_cast<const uint8_t*>(contents.data()), contents.size()));
    return file_io::writeOutput(out, {text}, error) ? 0 : fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answered(kTool, argc, argv)) return 0;
    if (argc < 2) return command_line::usageError(kTool, "no command given");
    const std::string_view command = argv[1];
    if (command == "asm") return assembleCommand(argc, argv);
    if (command == "dis") return disassembleCommand(argc, argv);
    // Shifted by one so that the options start at index 1; the other two commands get the full
    // list and start at index 2.
    if (command == "run") return runCommand(argc - 1, argv + 1, kTool);
    return command_line::usageError(kTool, "unknown command " + command_line::quoted(command));
}
