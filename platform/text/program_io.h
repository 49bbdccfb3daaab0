#pragma once
// The program's command line and its standard streams, in UTF-8.
#include <cstdio>
#include <string>
#include <vector>

// The arguments the program was started with, its own name first: the
// bytes of argv on Linux, the UTF-16 command line on Windows.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Writes a text to a standard stream in an encoding that reads the same
// wherever it is read, and flushes it. On Linux that is UTF-8. On Windows
// a console gets the wide text; a file or a pipe gets UTF-8, with a byte
// order mark once at its start (a file still empty, a pipe or a device at
// the program's first text into it), whatever the code page of the
// machine: a file appended to gets none.
void WriteText(std::FILE* stream, const std::string& utf8);
