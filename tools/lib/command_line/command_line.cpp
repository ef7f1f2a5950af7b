// Messages on stderr, help and version on stdout.
#include "command_line/command_line.h"

#include <cstdio>
#include <string_view>

#include "command_line/user_text.h"

namespace command_line {

// Answers --help, -h and --version on stdout, and formats the two kinds of stderr message, each
// returning the exit code that goes with it.
bool answered(const Tool& tool, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        // The first request in argument order wins: "--version --help" prints only the version.
        if (argument == "--help" || argument == "-h") {
            std::printf("%s\n", tool.usage);
            return true;
        }
        if (argument == "--version") {
            std::printf("%s %s\n", tool.name, VEXLIT_VERSION);
            return true;
        }
    }
    return false;
}

int usageError(const Tool& tool, const std::string& message) {
    // Only the message is escaped, so a newline inside it cannot start a second line; the usage
    // keeps its own line breaks.
    std::fprintf(stderr, "%s: %s\n%s\n", tool.name, printable(message).c_str(), tool.usage);
    return kUsageError;
}

int failure(const Tool& tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool.name, printable(message).c_str());
    return kFailed;
}

}  // namespace command_line
