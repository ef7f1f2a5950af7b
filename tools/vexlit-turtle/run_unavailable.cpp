// Stand-in for the `run` subcommand while the tool is built without the interpreter.
#include <cstdio>

#include "run_command.h"

int runCommand(int, char**) {
    std::fprintf(stderr, "vexlit-turtle: run: interpreter not built\n");
    return 1;
}
