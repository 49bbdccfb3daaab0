#include "main/scripting/run_files.h"

#include <cerrno>

#include "main/lists/program_list.h"
#include "platform/errors/io_codes.h"
#include "platform/files/file_names.h"
#include "platform/files/safe_write.h"

namespace {

// A file option: its name, the field that holds the file's name, the file
// used when the option is not given (none: no file), and whether the file
// is saved whole once the run is over.
struct FileOption {
  const char* option;
  std::string RunOptions::*name;
  const char* usual;
  bool saved;
};

const FileOption kFileOptions[] = {
    {"--list", &RunOptions::list, kProgramListName, false},
    {"--report", &RunOptions::report, nullptr, true},
    {"--journal", &RunOptions::journal, nullptr, false},
    {"--junit", &RunOptions::junit, nullptr, true},
    {"--html", &RunOptions::html, nullptr, true},
    {"--replay", &RunOptions::replay, nullptr, false},
};

RunFile Named(const char* option, const std::string& name, const std::filesystem::path& workDir, bool saved) {
  const std::filesystem::path path = PathFromUtf8(name);
  return {option, std::string("«") + option + " " + name + "»", path.is_absolute() ? path : workDir / path, saved};
}

// Why a file cannot be written there, as ReplaceFileProblem tells it.
std::string UnwritableText(const std::error_code& error) {
  switch (error.value()) {
    case EISDIR:
      return "называет каталог, а не файл";
    case ENOENT:
    case ENOTDIR:
      return "называет файл в каталоге, которого нет";
    case EROFS:
      return "называет файл, который нельзя записать: файловая система только для чтения";
    case EACCES:
    case EPERM:
      return "называет файл, который нельзя записать: нет прав на запись";
    case EINVAL:
      return "называет файл, которого не может быть: недопустимое имя";
    default:
      return "называет файл, который нельзя записать: ошибка " + std::to_string(io_code::FromErrno(error.value()));
  }
}

}  // namespace

std::vector<RunFile> FilesOfRun(const RunOptions& options, const std::filesystem::path& workDir) {
  std::vector<RunFile> files;
  for (const FileOption& o : kFileOptions) {
    const std::string& name = options.*o.name;
    if (!name.empty()) {
      files.push_back(Named(o.option, name, workDir, o.saved));
    } else if (o.usual) {
      files.push_back({o.option, std::string("«") + o.option + "» (без него " + o.usual + ")",
                       ResolveFileName(workDir, o.usual), o.saved});
    }
  }
  return files;
}

std::vector<RunFile> FilesOfReports(const std::vector<std::string>& journals, const RunOptions& options,
                                    const std::filesystem::path& workDir) {
  std::vector<RunFile> files;
  for (const std::string& journal : journals) files.push_back(Named("--from-journal", journal, workDir, false));
  if (!options.junit.empty()) files.push_back(Named("--junit", options.junit, workDir, true));
  if (!options.html.empty()) files.push_back(Named("--html", options.html, workDir, true));
  return files;
}

std::vector<RunFile> FilesOfShrink(const std::string& journal, const std::string& to, const RunOptions& options,
                                   const std::filesystem::path& workDir) {
  std::vector<RunFile> files{Named("--shrink", journal, workDir, false)};
  if (!options.list.empty()) files.push_back(Named("--list", options.list, workDir, false));
  files.push_back(Named("--to", to, workDir, true));
  if (!options.journal.empty()) files.push_back(Named("--journal", options.journal, workDir, true));
  if (!options.junit.empty()) files.push_back(Named("--junit", options.junit, workDir, true));
  if (!options.html.empty()) files.push_back(Named("--html", options.html, workDir, true));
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

std::string FilesUnwritable(const std::vector<RunFile>& files) {
  for (const RunFile& file : files) {
    if (!file.saved) continue;
    if (const std::error_code error = ReplaceFileProblem(file.path)) {
      return "параметр " + file.shown + " " + UnwritableText(error);
    }
  }
  return {};
}
