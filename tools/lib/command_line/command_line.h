// The tools' shared command-line convention: --help/-h print the usage on stdout and exit 0,
// --version prints the version, a usage error is one line and the usage on stderr with exit
// code 2, and a failure is one line with exit code 1. "--" ends the options: what follows it
// is a file name even when it starts with "-".
#pragma once

#include <string>

namespace command_line {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

struct Tool {
    const char* name;   // as the messages name it, "vexlit-audio"
    const char* usage;  // the usage lines, without a final newline
};

// When an argument before any "--" asks for the help or the version, prints it on stdout and
// returns true.
bool answered(const Tool& tool, int argc, char** argv);

// Prints "name: message" and the usage on stderr; returns kUsageError. Control bytes in the
// message are escaped.
int usageError(const Tool& tool, const std::string& message);

// Prints "name: message" on stderr; returns kFailed. Control bytes in the message are escaped.
int failure(const Tool& tool, const std::string& message);

}  // namespace command_line
