#pragma once
// The files a scripted run reads and writes, as the command line names
// them, the rule that no two of them are one file (the list, the report,
// the journal and every output to come), and the rule that each output
// saved when the run is over can be written where it is named, before the
// run begins. A file option is one more row of the table in run_files.cpp.
#include <filesystem>
#include <string>
#include <vector>

#include "main/scripting/run_options.h"

struct RunFile {
  std::string option;          // "--journal"
  std::string shown;           // the option as a message names it, in UTF-8
  std::filesystem::path path;  // the file as the run opens it
  bool saved = false;          // written whole by the safe write, once the run is over
};

// The files the options name, in the table's order. The list is always
// one of them: the one given, else "Programs.sps" as the working
// directory's lookup finds it.
std::vector<RunFile> FilesOfRun(const RunOptions& options, const std::filesystem::path& workDir);

// The files of reports made from journals: each journal, and the reports.
// A journal named twice clashes with itself, as its runs would be counted twice.
std::vector<RunFile> FilesOfReports(const std::vector<std::string>& journals, const RunOptions& options,
                                    const std::filesystem::path& workDir);

// The files of a shrink: the failed run's journal and the list it is
// replayed with, the shortest reproduction's journal (to), the search's
// own journal and the reports of the final reproduction.
std::vector<RunFile> FilesOfShrink(const std::string& journal, const std::string& to, const RunOptions& options,
                                   const std::filesystem::path& workDir);

// Empty when no two of the files are one; else one line that names the
// two options, the first pair in the table's order.
std::string FilesClash(const std::vector<RunFile>& files);

// Empty when each file that is saved once the run is over (the report,
// the JUnit and the HTML reports) can be written where it is named, as the
// safe write would write it; else one line that names the first option
// that cannot, and why: «параметр «--report R» называет каталог, а не
// файл». The journal is opened as the run starts, and refused then.
std::string FilesUnwritable(const std::vector<RunFile>& files);
