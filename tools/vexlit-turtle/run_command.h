// The `run` subcommand of vexlit-turtle.
#pragma once

#include "command_line/command_line.h"

// argv[0] is "run", the options follow; returns the process exit code. A usage error is one
// line and the usage on stderr (code 2), a failure one line (code 1).
int runCommand(int argc, char** argv, const command_line::Tool& tool);
