// vexlit-turtle: assembles .tasm sources, disassembles bytecode, and runs programs.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "run_command.h"
#include "turtle_asm/assembler.h"
#include "turtle_asm/disassembler.h"
#include "turtle_asm/program_file.h"

namespace {

// The first argument selects a command: asm and dis read one file, convert it in memory and then
// write the result, while run is passed on to runCommand. A failure while working returns 1, and
// an unknown command or malformed asm or dis arguments return 2. Output is written only after the
// conversion, so a source with errors leaves an existing output file as it was.
constexpr size_t kMaxReportedErrors = 20;

constexpr const char* kUsage =
    "usage: vexlit-turtle asm FILE.tasm [-o FILE.bin]\n"
    "       vexlit-turtle dis FILE.bin [-o FILE.tasm]\n"
    "       vexlit-turtle run FILE --time T --seed S [--tempo 120] [--bpb 4] [--runs K] [--budget N]\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "vexlit-turtle: %s\n", message.c_str());
    return 1;
}

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Reads "FILE [-o OUT]"; false on anything else.
bool parseInOut(int argc, char** argv, std::string& in, std::string& out) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A second -o, or one with nothing after it, fails this test and is then rejected because
        // it starts with a dash.
        if (arg == "-o" && i + 1 < argc && out.empty()) {
            out = argv[++i];
        } else if (!arg.starts_with("-") && in.empty()) {
            in = argv[i];
        } else {
            return false;
        }
    }
    return !in.empty();
}

int assembleCommand(int argc, char** argv) {
    std::string in, out;
    if (!parseInOut(argc, argv, in, out)) return usage();
    if (out.empty()) {
        // The extension is dropped only if the last dot belongs to the file name: a/b.tasm gives
        // a/b.bin, while in a.d/b the dot is followed by a slash, so the result is a.d/b.bin.
        const size_t dot = in.rfind('.');
        out = (dot == std::string::npos || in.find('/', dot) != std::string::npos ? in : in.substr(0, dot)) + ".bin";
    }
    std::string source, error;
    if (!turtle_asm::readFile(in, source, error)) return fail(error);
    const turtle_asm::Assembly assembly = turtle_asm::assembleFile(in, source);
    if (!assembly.ok()) {
        // With 23 errors, 20 are printed and the closing line counts 3 more.
        for (size_t i = 0; i < assembly.errors.size() && i < kMaxReportedErrors; ++i) {
            std::fprintf(stderr, "%s\n", turtle_asm::formatDiagnostic(in, assembly.errors[i]).c_str());
        }
        if (assembly.errors.size() > kMaxReportedErrors) {
            std::fprintf(stderr, "%s: %zu more errors\n", in.c_str(), assembly.errors.size() - kMaxReportedErrors);
        }
        return 1;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(assembly.bytes.data()), assembly.bytes.size());
    if (!turtle_asm::writeFileAtomically(out, bytes, error)) return fail(error);
    return 0;
}

int disassembleCommand(int argc, char** argv) {
    std::string in, out;
    if (!parseInOut(argc, argv, in, out)) return usage();
    std::string contents, error;
    if (!turtle_asm::readFile(in, contents, error)) return fail(error);
    if (contents.size() > 65535)
        return fail("'" + in + "' is " + std::to_string(contents.size()) +
                    " bytes, longer than a program can be (65,535)");
    const std::string text =
        turtle_asm::disassemble(std::span(reinterpret_cast<const uint8_t*>(contents.data()), contents.size()));
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
        // Flushing pushes the buffered text out now, while a write error can still change the exit
        // code.
        return std::fflush(stdout) == 0 ? 0 : fail("cannot write the listing");
    }
    if (!turtle_asm::writeFileAtomically(out, text, error)) return fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string_view command = argv[1];
    if (command == "asm") return assembleCommand(argc, argv);
    if (command == "dis") return disassembleCommand(argc, argv);
    // The shift puts "run" where a program name would stand, so runCommand reads its options from
    // index 1; parseInOut gets the full list and starts at 2.
    if (command == "run") return runCommand(argc - 1, argv + 1);
    return usage();
}
