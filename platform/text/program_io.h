#pragma once
// The program's command line and its standard streams, in UTF-8.
#include <cstdio>
#include <string>
#include <vector>

// The arguments the program was started with, its own name first: the
// bytes of argv on Linux, the UTF-16 command line on Windows.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Writes a text to a standard stream in the encoding the system reads
// there (UTF-8 on Linux; on Windows the wide text to a console, the ANSI
// code page to a file or a pipe), and flushes it.
void WriteText(std::FILE* stream, const std::string& utf8);
