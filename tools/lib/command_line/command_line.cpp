// Messages on stderr, help and version on stdout.
#include "command_line/command_line.h"

#include <cstdio>

namespace command_line {

bool answered(const Tool& tool, const std::string& argument) {
    if (argument == "--help" || argument == "-h") {
        std::printf("%s\n", tool.usage);
        return true;
    }
    if (argument == "--version") {
        std::printf("%s %s\n", tool.name, VEXLIT_VERSION);
        return true;
    }
    return false;
}

int usageError(const Tool& tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%s\n", tool.name, message.c_str(), tool.usage);
    return kUsageError;
}

int failure(const Tool& tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool.name, message.c_str());
    return kFailed;
}

}  // namespace command_line
