#pragma once

// The executable's commands: an argument that starts with "--" (or -h) asks
// for one, and the program does it and ends instead of opening its window.
// Qt's own options take one dash and still reach the window.
bool IsCommandLine(int argc, char** argv);

// Runs the command and gives the exit status: 0 done, 1 done with contacts
// left out or changed (the report lists them), 2 nothing done.
int RunCommandLine(int argc, char** argv);
