// Keeps what libraries print on stderr while they probe for a display or a sound server from
// reaching the user, who gets one line of ours instead. The redirection is process-wide: use it
// only while no other thread may write a message of its own.
#pragma once

// Points stderr at /dev/null; returns what restoreStderr needs (-1 when nothing was changed).
int muteStderr();
void restoreStderr(int saved);
