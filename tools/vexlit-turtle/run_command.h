// The `run` subcommand of vexlit-turtle.
#pragma once

// argv[0] is "run", the options follow; returns the process exit code. Errors are one line on
// stderr and a non-zero code.
int runCommand(int argc, char** argv);
