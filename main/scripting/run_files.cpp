/*
 * Gathers the files a run would use as resolved paths, each with the words a message can quote,
 * and finds the first two that are one file. FilesOfRun and FilesOfReports build the list in a
 * fixed order, and FilesClash reports by that order, so the same options give the same message.
 */
#include "main/scripting/run_files.h"

#include "main/lists/program_list.h"
#include "platform/files/file_names.h"

namespace {

// A file option: its name, the field that holds the file's name, and the
// file used when the option is not given (none: no file).
struct FileOption {
  const char* option;
  std::string RunOptions::*name;
  const char* usual;
};

const FileOption kFileOptions[] = {
    {"--list", &RunOptions::list, kProgramListName},
    {"--report", &RunOptions::report, nullptr},
    {"--journal", &RunOptions::journal, nullptr},
    {"--junit", &RunOptions::junit, nullptr},
    {"--html", &RunOptions::html, nullptr},
};

// An absolute name is kept and a relative one is joined to workDir: "--junit" with "out.xml" under
// "/w" is shown as «--junit out.xml» and opens "/w/out.xml".
RunFile Named(const char* option, const std::string& name, const std::filesystem::path& workDir) {
  const std::filesystem::path path = PathFromUtf8(name);
  return {option, std::string("«") + option + " " + name + "»", path.is_absolute() ? path : workDir / path};
}

}  // namespace

std::vector<RunFile> FilesOfRun(const RunOptions& options, const std::filesystem::path& workDir) {
  std::vector<RunFile> files;
  for (const FileOption& o : kFileOptions) {
    const std::string& name = options.*o.name;
    if (!name.empty()) {
      files.push_back(Named(o.option, name, workDir));
    } else if (o.usual) {
      // A file used by default takes part in the clash check as well, so an output given the
      // list's usual name is compared with it.
      files.push_back({o.option, std::string("«") + o.option + "» (без него " + o.usual + ")",
                       ResolveFileName(workDir, o.usual)});
    }
  }
  return files;
}

std::vector<RunFile> FilesOfReports(const std::string& journal, const RunOptions& options,
                                    const std::filesystem::path& workDir) {
  std::vector<RunFile> files{Named("--from-journal", journal, workDir)};
  if (!options.junit.empty()) files.push_back(Named("--junit", options.junit, workDir));
  if (!options.html.empty()) files.push_back(Named("--html", options.html, workDir));
  return files;
}

std::string FilesClash(const std::vector<RunFile>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Starting j at i + 1 compares each pair once and never a file with itself.
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (NameOneFile(files[i].path, files[j].path)) {
        return "параметры " + files[i].shown + " и " + files[j].shown + " называют один и тот же файл";
      }
    }
  }
  return {};
}
