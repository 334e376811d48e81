// The verbs of the vellum tool. Each takes the arguments after the verb (argv[0] is the first
// of them, not the program) and returns the exit status: 0 done, 1 the work failed (message
// on standard error), 2 a bad command line (usage on standard error).
#pragma once

#include <cstdio>

int RunParse(int argc, char** argv);
int RunDump(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunView(int argc, char** argv);

// The tool's usage text, for every verb.
void PrintUsage(std::FILE* to);
