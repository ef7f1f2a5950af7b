// The show's one answer to a GL context it cannot draw with: say why, then end with exit code 1.
#pragma once

// Shows `reason` in the "Dang" box (on Linux also on stderr) and ends the process with 1, as
// soon as the box is dismissed or a stop is requested (SIGINT, SIGTERM).
[[noreturn]] void refuseToRun(const char* reason);
