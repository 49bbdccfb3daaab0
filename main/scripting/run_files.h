#pragma once
// The files a scripted run reads and writes, as the command line names
// them, and the rule that no two of them are one file: the list, the
// report, the journal and every output to come. A file option is one more
// row of the table in run_files.cpp.
#include <filesystem>
#include <string>
#include <vector>

#include "main/scripting/run_options.h"

struct RunFile {
  std::string option;          // "--journal"
  std::string shown;           // the option as a message names it, in UTF-8
  std::filesystem::path path;  // the file as the run opens it
};

// The files the options name, in the table's order. The list is always
// one of them: the one given, else "Programs.sps" as the working
// directory's lookup finds it.
std::vector<RunFile> FilesOfRun(const RunOptions& options, const std::filesystem::path& workDir);

// The files of reports made from a journal: the journal, and the reports.
std::vector<RunFile> FilesOfReports(const std::string& journal, const RunOptions& options,
                                    const std::filesystem::path& workDir);

// Empty when no two of the files are one; else one line that names the
// two options, the first pair in the table's order.
std::string FilesClash(const std::vector<RunFile>& files);
